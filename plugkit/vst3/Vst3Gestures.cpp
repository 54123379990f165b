/*
 * Pairs the host's begin and end calls around edits: edit sets an id's flag, end clears it.
 */
#include "plugkit/vst3/Vst3Gestures.h"

#include "plugkit/vst3/Vst3Interfaces.h"

namespace plugkit::vst3 {

void Vst3Gestures::edit(ComponentHandlerInterface* handler, ParamId id, ParamValue value) {
    // An id past the flags has no gesture and is dropped without reaching the handler.
    if (id >= _open.size()) {
        return;
    }
    if (_open[id] == 0) {
        _open[id] = 1;
        if (handler != nullptr) {
            handler->begin_edit(id);
        }
    }
    if (handler != nullptr) {
        handler->perform_edit(id, value);
    }
}

void Vst3Gestures::end_all(ComponentHandlerInterface* handler) {
    for (std::size_t id = 0; id < _open.size(); ++id) {
        if (_open[id] != 0) {
            end(handler, static_cast<ParamId>(id));
        }
    }
}

// Indexes the flags unchecked, so callers pass ids below their count.
void Vst3Gestures::end(ComponentHandlerInterface* handler, ParamId id) {
    _open[id] = 0;
    if (handler != nullptr) {
        handler->end_edit(id);
    }
}

} // namespace plugkit::vst3
