#pragma once

#include <string>

namespace widgetry {

// The names a native window shows to the system: its title (window managers, task lists) and
// the prefix of its window class, after which the window appends a number unique to the loaded
// module so that two builds loaded at once never share a class. The toolkit names no product:
// the adapter that opens the window gives these.
struct WindowNames {
    std::string title;
    std::string class_prefix;
};

} // namespace widgetry
