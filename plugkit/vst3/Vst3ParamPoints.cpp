/*
 * Flattens the host's per-parameter queues into one table ordered by sample offset. Points are
 * copied queue by queue, an index table is sorted, and the result is written out through it. The
 * size is zeroed on entry and set again only at the end, so a null or empty change list leaves an
 * empty table.
 */
#include "plugkit/vst3/Vst3ParamPoints.h"

#include "plugkit/vst3/Vst3Interfaces.h"

#include <algorithm>
#include <numeric>

namespace plugkit::vst3 {

void Vst3ParamPoints::gather(ParameterChangesInterface* changes, std::int32_t frames) {
    _size = 0;
    if (changes == nullptr) {
        return;
    }
    const std::int32_t nbr_queues = std::clamp(changes->get_parameter_count(), 0, capacity);
    if (nbr_queues == 0) {
        return;
    }
    // Each queue's share of the table; a queue with more points keeps its last ones.
    const std::int32_t share = capacity / nbr_queues;
    int count = 0;
    for (std::int32_t q = 0; q < nbr_queues; ++q) {
        ParamValueQueueInterface* queue = changes->get_parameter_data(q);
        if (queue == nullptr) {
            continue;
        }
        const ParamId id = queue->get_parameter_id();
        const std::int32_t nbr_points = std::max(queue->get_point_count(), 0);
        // With 3 queues the share is 4096 / 3 = 1365, so a queue of 2000 points starts at 635. The
        // shares together never exceed the capacity, which keeps count inside the table.
        for (std::int32_t p = std::max(nbr_points - share, 0); p < nbr_points; ++p) {
            std::int32_t offset = 0;
            ParamValue value = 0.0;
            if (queue->get_point(p, &offset, &value) != result::ok) {
                continue;
            }
            _gathered[static_cast<std::size_t>(count++)] = {std::clamp(offset, 0, frames), id,
                                                            value};
        }
    }
    std::iota(_order.begin(), _order.begin() + count, 0);
    // std::sort is not stable, so equal offsets fall back to the arrival index.
    std::sort(_order.begin(), _order.begin() + count, [&](std::int32_t a, std::int32_t b) {
        const auto& pa = _gathered[static_cast<std::size_t>(a)];
        const auto& pb = _gathered[static_cast<std::size_t>(b)];
        return pa.offset != pb.offset ? pa.offset < pb.offset : a < b;
    });
    for (int i = 0; i < count; ++i) {
        _points[static_cast<std::size_t>(i)] =
            _gathered[static_cast<std::size_t>(_order[static_cast<std::size_t>(i)])];
    }
    _size = count;
}

} // namespace plugkit::vst3
