/*
 * Runs editor commands at once on the service and queues the status texts they return, oldest
 * first, until the editor takes them.
 */
#include "plugkit/frontend/InProcessEditorChannel.h"

#include <utility>

namespace plugkit {

void InProcessEditorChannel::start_learning(std::int32_t index) {
    _service.start_learning(index);
    // Read back at once, so use_state shows the learning before the next poll.
    _service.read_learn_state(_state);
}

void InProcessEditorChannel::cancel_learning() {
    _service.cancel_learning();
    _service.read_learn_state(_state);
}

bool InProcessEditorChannel::take_status(std::string& text) {
    if (_statuses.empty()) {
        return false;
    }
    text = std::move(_statuses.front());
    _statuses.pop_front();
    return true;
}

void InProcessEditorChannel::queue(std::string text) {
    if (!text.empty()) {
        _statuses.push_back(std::move(text));
    }
}

} // namespace plugkit
