/*
 * Queues begin, value and end events for parameter changes, and turns each queued item into a CLAP
 * event record when the queue is drained. A flag for each id decides whether a report also opens a
 * gesture, and ending the gesture sets that flag again.
 */
#include "plugkit/clap/ClapEditorGestures.h"

namespace plugkit {

namespace {

clap::EventHeader make_header(std::uint32_t size, std::uint16_t type) {
    return {size, 0, clap::core_event_space, type, 0};
}

} // namespace

ClapEditorGestures::ClapEditorGestures(int nbr_params)
    : _ready(static_cast<std::size_t>(nbr_params), 1) {
    // The flag lets an id into the open list once at a time, so this reserve covers all ids.
    _open.reserve(static_cast<std::size_t>(nbr_params));
}

void ClapEditorGestures::report(clap::Id id, double value) {
    if (id >= _ready.size()) {
        return;
    }
    // Reports of 0.2 and then 0.3 queue begin, 0.2, 0.3.
    if (_ready[id] != 0) {
        _ready[id] = 0;
        _open.push_back(id);
        _queue.push({clap::event_type::param_gesture_begin, id, 0.0});
    }
    _queue.push({clap::event_type::param_value, id, value});
}

void ClapEditorGestures::end(clap::Id id) {
    _queue.push({clap::event_type::param_gesture_end, id, 0.0});
    _ready[id] = 1;
}

bool ClapEditorGestures::push(const clap::OutputEvents& out, const Item& item) {
    if (out.try_push == nullptr) {
        return false;
    }
    if (item.type == clap::event_type::param_value) {
        clap::EventParamValue event{};
        event.header = make_header(sizeof(event), item.type);
        event.param_id = item.id;
        // In CLAP, -1 is a wildcard: the value applies to the whole parameter, not one note.
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        event.value = item.value;
        return out.try_push(&out, &event.header);
    }
    clap::EventParamGesture event{};
    event.header = make_header(sizeof(event), item.type);
    event.param_id = item.id;
    return out.try_push(&out, &event.header);
}

} // namespace plugkit
