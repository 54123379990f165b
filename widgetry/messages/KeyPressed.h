#pragma once

#include "widgetry/messages/KeyboardMessage.h"
#include "widgetry/messages/MessageDown.h"

#include <cstdint>

namespace widgetry {

// A key the toolkit knows went down in a window that has the keys (the host gave it the
// keyboard focus, or the tree asked for the keys with KeyFocusRequest). The window sends it to
// the control root first; a non-zero result takes the key.
class KeyPressed : public MessageDown, public KeyboardMessage {
public:
    // The keys, by their character codes.
    static constexpr std::int32_t enter = 13;
    static constexpr std::int32_t escape = 27;

    explicit KeyPressed(std::int32_t kind_) : MessageDown(whole_plane_area), kind(kind_) {}

    std::int32_t kind;
};

} // namespace widgetry
