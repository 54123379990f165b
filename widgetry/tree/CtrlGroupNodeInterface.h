#pragma once

#include "widgetry/tree/SPTreeNodeInterface.h"

namespace widgetry {

class ControlInterface;

// A node that holds sub-groups and controls (neither owned).
class CtrlGroupNodeInterface : public SPTreeNodeInterface {
public:
    // Appends control on top of the others, makes this group its parent and shows or hides it
    // like the group; returns the new number of controls.
    virtual int add_control(ControlInterface& control) = 0;
    // Appends a sub-group and becomes its parent if it has none; sub-groups share their
    // parent's origin.
    virtual void add_group(CtrlGroupNodeInterface& group) = 0;
};

} // namespace widgetry
