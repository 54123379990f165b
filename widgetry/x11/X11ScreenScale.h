#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string_view>

namespace widgetry {

// The face scale an X display asks for: its resource database's Xft.dpi (the density desktop
// settings write for high-density screens; 144 dpi and above means 2, see display_scale).
// Editor thread.
namespace x11_screen_scale {

// The value of Xft.dpi in resources (the text of the RESOURCE_MANAGER property: lines of
// "name:\tvalue"), or nothing when it is missing or not a positive number. Later lines win,
// as in the resource database.
std::optional<double> find_xft_dpi(std::string_view resources);

// The scale of display's resource database; 1 without Xft.dpi. display null: the default
// display (DISPLAY) is opened for the question and closed again; 1 when there is none.
int read(Display* display);

} // namespace x11_screen_scale

} // namespace widgetry
