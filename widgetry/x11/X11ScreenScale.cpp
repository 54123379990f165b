/*
 * Finds the face scale by scanning the display's resource text for a usable Xft.dpi and converting
 * it with display_scale. The read function uses the caller's connection or a short-lived one of
 * its own, and falls back to min_scale when there is no connection, text or value.
 */
#include "widgetry/x11/X11ScreenScale.h"

#include "widgetry/window/DisplayScale.h"

#include <charconv>
#include <string>

namespace widgetry::x11_screen_scale {

namespace {

constexpr std::string_view xft_dpi = "Xft.dpi";

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<double> find_xft_dpi(std::string_view resources) {
    std::optional<double> found;
    while (!resources.empty()) {
        const auto end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // Without a newline the rest is the last line, so the view is emptied to end the loop.
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || trim(line.substr(0, colon)) != xft_dpi) {
            continue;
        }
        const std::string_view value = trim(line.substr(colon + 1));
        double dpi = 0.0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
        // The whole value must parse, so 96dpi is rejected; a bad later line leaves an earlier
        // result standing.
        if (error == std::errc() && rest == value.data() + value.size() && dpi > 0.0) {
            found = dpi;
        }
    }
    return found;
}

int read(Display* display) {
    Display* const connection = display != nullptr ? display : XOpenDisplay(nullptr);
    if (connection == nullptr) {
        return display_scale::min_scale;
    }
    // The server's RESOURCE_MANAGER property as the connection found it when it opened.
    const char* const resources = XResourceManagerString(connection);
    const std::optional<double> dpi =
        resources != nullptr ? find_xft_dpi(resources) : std::optional<double>();
    // Closed only after parsing, because the resource text belongs to the connection.
    if (connection != display) {
        XCloseDisplay(connection);
    }
    return dpi.has_value() ? display_scale::from_dpi(*dpi) : display_scale::min_scale;
}

} // namespace widgetry::x11_screen_scale
