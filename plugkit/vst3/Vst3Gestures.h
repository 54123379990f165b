#pragma once

#include "plugkit/vst3/Vst3Records.h"

#include <cstdint>
#include <vector>

namespace plugkit::vst3 {

class ComponentHandlerInterface;

// The edit gestures the editor has opened on the host's component handler, with the VST 2
// editor's rules: a drag opens one gesture (beginEdit once, then performEdit for each move),
// and the gesture ends (endEdit) once the change's claim on the parameter has lapsed, half a
// second after the last move. User-interface thread only: the handler may be called there
// alone.
class Vst3Gestures {
public:
    // One flag per parameter id below nbr_ids.
    explicit Vst3Gestures(int nbr_ids) : _open(static_cast<std::size_t>(nbr_ids), 0) {}

    // A move of the editor: begins the gesture when none is open, then performs the edit.
    // handler may be null (nothing to tell).
    void edit(ComponentHandlerInterface* handler, ParamId id, ParamValue value);
    // Ends every open gesture whose parameter can_end(id) releases.
    template <class CanEnd>
    void end_expired(ComponentHandlerInterface* handler, CanEnd can_end);
    // Ends every open gesture (the editor closes, the handler goes).
    void end_all(ComponentHandlerInterface* handler);
    bool is_open(ParamId id) const {
        return id < _open.size() && _open[static_cast<std::size_t>(id)] != 0;
    }

private:
    void end(ComponentHandlerInterface* handler, ParamId id);

    std::vector<std::uint8_t> _open;
};

template <class CanEnd>
void Vst3Gestures::end_expired(ComponentHandlerInterface* handler, CanEnd can_end) {
    for (std::size_t id = 0; id < _open.size(); ++id) {
        if (_open[id] != 0 && can_end(static_cast<ParamId>(id))) {
            end(handler, static_cast<ParamId>(id));
        }
    }
}

} // namespace plugkit::vst3
