#pragma once

#include "widgetry/pictures/PicDataInterface.h"
#include "widgetry/tree/BoundingBoxDefaultChecker.h"
#include "widgetry/tree/Point.h"
#include "widgetry/tree/Rect.h"
#include "widgetry/window/RenderingBufferInterface.h"

namespace widgetry {

// A picture placed in a parent frame: the picture data (not owned; null = empty picture) and
// its hotspot, the picture pixel that lands on the anchor. The box is relative to the anchor.
//
// Every drawing form takes the rendering buffer of the current Redraw and says where the buffer
// lies relative to the anchor; all of them draw within the clip and never allocate. An empty
// picture draws nothing. Copying a Picture copies the reference to the data.
class Picture : public BoundingBoxDefaultChecker {
public:
    Picture() = default;
    Picture(const Picture&) = default;
    Picture& operator=(const Picture&) = default;

    // Box = (0, 0, width, height) moved by minus the current hotspot; clip = the whole picture,
    // or empty for a picture of negative width or height.
    void set_pic_data(const PicDataInterface* data);
    // Sets the hotspot and moves the box so that the hotspot lies on the anchor.
    void set_hotspot(Point hotspot);
    void set_pic_data(const PicDataInterface* data, Point hotspot);

    const PicDataInterface* get_pic_data() const { return _data; }
    bool is_empty() const { return _data == nullptr; }
    Point get_hotspot() const { return _hotspot; }
    const Rect& get_clip() const { return _clip; }
    void set_clip(const Rect& clip) { _clip = clip; }

    // p is relative to the anchor: inside the box and, from the picture's top-left, inside the
    // clip.
    bool hit_test(Point p) const override;

    // area: the part being painted, relative to the anchor (buffer pixel (0, 0) is its top-left).
    void draw(const Rect& area, RenderingBufferInterface& buffer) const;
    void draw_opacity(const Rect& area, RenderingBufferInterface& buffer, float opacity) const;

    // (px, py): where buffer pixel (0, 0) lies relative to the anchor; size: the area to fill.
    void draw_at(float px, float py, Point size, RenderingBufferInterface& buffer) const;
    void draw_at_opacity(float px, float py, Point size, RenderingBufferInterface& buffer,
                         float opacity) const;
    // Turned by angle (radians, counter-clockwise on screen) about the hotspot, which stays on
    // the anchor.
    void draw_rotated(float px, float py, Point size, float angle,
                      RenderingBufferInterface& buffer) const;
    void draw_rotated_opacity(float px, float py, Point size, float angle,
                              RenderingBufferInterface& buffer, float opacity) const;

private:
    const PicDataInterface* _data = nullptr;
    Rect _clip;
    Point _hotspot;
};

} // namespace widgetry
