#pragma once

#include "plugkit/vst2/Vst2Abi.h"

#include <cstdint>

namespace plugkit::vst2 {

// The editor requests of the host, as the kit hands them to the plug-in's editor shell.
// The kit owns the editor and deletes it with the plug-in. Host's user-interface thread.
class Vst2EditorInterface {
public:
    virtual ~Vst2EditorInterface() = default;

    // effEditGetRect: stores a pointer to the editor's own, persistent rectangle.
    virtual bool get_rect(EditorRect** rect) = 0;
    // effEditOpen: parent is the host's native window (the X11 window id on Linux);
    // display is the value argument (the host's X display on Linux hosts that pass one).
    virtual bool open(void* parent, std::intptr_t display) = 0;
    virtual void close() = 0;
    // effEditIdle: called regularly on the host's user-interface thread.
    virtual void idle() {}
    // Key requests: true when the editor used the key. The editor uses none, so the requests
    // answer 0 ("not used"), deliberately not -1: hosts then keep the key for their own
    // shortcuts (transport, undo) while the editor has the focus.
    virtual bool key_down(std::int32_t /*character*/, std::intptr_t /*virtual_key*/,
                          float /*modifiers*/) {
        return false;
    }
    virtual bool key_up(std::int32_t /*character*/, std::intptr_t /*virtual_key*/,
                        float /*modifiers*/) {
        return false;
    }
    virtual std::int32_t set_knob_mode(std::intptr_t /*mode*/) { return 0; }
};

} // namespace plugkit::vst2
