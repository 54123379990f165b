#pragma once

#include "plugkit/midi/MidiMgr.h"
#include "plugkit/midi/devices/MidiDevSelectorInterface.h"

#include <exception>
#include <memory>
#include <utility>

namespace plugkit {

// Creates a device port object, attaches it to the selector's MIDI manager and activates it;
// on success holder owns it and the result is 0. On any error, a missing manager or a failed
// activation the object is destroyed, holder stays empty and the result is -1 or activate's
// result. The device selection components of every platform use it. Adapter's thread.
template <typename Port, typename... Args>
int create_device_port(MidiDevSelectorInterface* selector, std::unique_ptr<Port>& holder,
                       Args&&... args) {
    holder.reset();
    try {
        auto port = std::make_unique<Port>(std::forward<Args>(args)...);
        MidiMgr* mgr = selector == nullptr ? nullptr : selector->use_midi_mgr();
        if (mgr == nullptr) {
            return -1;
        }
        port->attach(*mgr);
        const int result = port->activate();
        if (result != 0) {
            return result;
        }
        holder = std::move(port);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace plugkit
