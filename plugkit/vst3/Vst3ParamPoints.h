#pragma once

#include "plugkit/vst3/Vst3Records.h"

#include <array>
#include <cstdint>

namespace plugkit::vst3 {

class ParameterChangesInterface;

// One point of a parameter's automation curve within the block.
struct ParamPoint {
    std::int32_t offset; // frames from the block's start, 0 .. block size
    ParamId id;
    ParamValue value;
};

// The points of a block's parameter changes in sample order (points at the same offset keep
// the host's order), gathered into a fixed table: audio thread, no allocation. When a block
// brings more points than the table holds, each parameter keeps its latest points, its last one
// always, so every parameter still ends the block where the host left it.
class Vst3ParamPoints {
public:
    static constexpr int capacity = 4096;

    // Replaces the table with the points of changes (null: none); offsets are brought into
    // 0 .. frames.
    void gather(ParameterChangesInterface* changes, std::int32_t frames);

    int size() const { return _size; }
    const ParamPoint& operator[](int index) const {
        return _points[static_cast<std::size_t>(index)];
    }

private:
    std::array<ParamPoint, capacity> _points{};
    std::array<ParamPoint, capacity> _gathered{}; // in the host's order
    std::array<std::int32_t, capacity> _order{};  // arrival order, for a stable sort
    int _size = 0;
};

} // namespace plugkit::vst3
