#pragma once

#include "widgetry/messages/MessageInterface.h"
#include "widgetry/tree/Rect.h"

namespace widgetry {

// A message travelling from the window into the tree. area is the place it concerns, in window
// coordinates: a single-point Rect for pointer messages, the part to paint for redraws, the
// whole-plane area for messages that concern no place.
class MessageDown : public MessageInterface {
public:
    explicit MessageDown(const Rect& area_) : area(area_) {}

    Rect area;
};

} // namespace widgetry
