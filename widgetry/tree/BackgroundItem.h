#pragma once

#include "widgetry/tree/BackgroundNodeInterface.h"

namespace widgetry {

// Paints its Picture, with the hotspot on the node's position, into every Redraw; answers 0 to
// everything so that the controls above are painted too. Never allocates.
class BackgroundItem : public BackgroundNodeInterface {
public:
    void set_picture(const Picture& picture) override { _picture = picture; }
    const Picture& get_picture() const override { return _picture; }
    int process_node_message(MessageInterface& message) override;

private:
    Picture _picture;
};

} // namespace widgetry
