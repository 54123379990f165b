#pragma once

#include "widgetry/pictures/Picture.h"
#include "widgetry/tree/SPTreeNodeInterface.h"

namespace widgetry {

// A node that paints one Picture at its position, under everything else.
class BackgroundNodeInterface : public SPTreeNodeInterface {
public:
    // Copies picture (the picture data stays with its owner).
    virtual void set_picture(const Picture& picture) = 0;
    virtual const Picture& get_picture() const = 0;
};

} // namespace widgetry
