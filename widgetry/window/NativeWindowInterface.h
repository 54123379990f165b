#pragma once

#include "widgetry/tree/Point.h"
#include "widgetry/tree/Rect.h"

namespace widgetry {

// The native services a window needs from its platform: the seam between the platform-neutral
// window core (WindowInterface) and an X11, Win32 or headless window. Positions are window
// coordinates (origin at the window's top-left). Called on the window's thread only.
class NativeWindowInterface {
public:
    virtual ~NativeWindowInterface() = default;

    // Creates the native window inside parent (a platform handle; may be null where the
    // platform allows) with size pixels; false on failure.
    virtual bool create_native(void* parent, Point size) = 0;
    // Destroys the native window; a held capture is released, a hidden pointer shown.
    virtual void destroy_native() = 0;
    virtual bool has_native() const = 0;
    // Moves the native window to (0, 0) with size, repainted.
    virtual void resize_native(Point size) = 0;
    // Marks area (already clipped to the window) to be repainted later, without erasing.
    virtual void invalidate_native(const Rect& area) = 0;
    // Fills area, a part of the window outside the editor, with the platform's neutral
    // face colour.
    virtual void fill_outside_editor(const Rect& area) = 0;

    // Takes the pointer capture; answers whether the window now holds it.
    virtual bool capture_pointer() = 0;
    // Gives the capture back; answers whether the window no longer holds it.
    virtual bool release_pointer() = 0;
    virtual void hide_pointer() = 0;
    virtual void show_pointer() = 0;
    // Moves the system pointer to position.
    virtual void move_pointer(Point position) = 0;
    virtual Point get_pointer_position() const = 0;
    // The face scale the platform's screen settings ask for (see display_scale); 1 when the
    // platform says nothing. May be asked while no native window exists.
    virtual int read_screen_scale() const { return 1; }
};

} // namespace widgetry
