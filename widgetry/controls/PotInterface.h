#pragma once

#include "widgetry/controls/ControlInterface.h"
#include "widgetry/pictures/Picture.h"

#include <vector>

namespace widgetry {

// A rotary control: layer pictures, magnets, glide and opacity.
class PotInterface : public ControlInterface {
public:
    virtual void set_background_picture(const Picture& picture) = 0;
    virtual void clear_background_picture() = 0;
    virtual void set_cover_picture(const Picture& picture) = 0;
    virtual void clear_cover_picture() = 0;
    virtual void set_focus_picture(const Picture& picture) = 0;
    virtual void clear_focus_picture() = 0;
    // Values the target snaps to during a vertical drag; not owned, must outlive the use.
    virtual void set_magnets(const std::vector<double>* magnets) = 0;
    virtual void clear_magnets() = 0;
    // Frequency of the one-pole glide towards the target, Hz.
    virtual void set_glide_rate(double rate_hz) = 0;
    // Opacity of every layer, 0…1; repaints when it changes.
    virtual void set_opacity(float opacity) = 0;
};

} // namespace widgetry
