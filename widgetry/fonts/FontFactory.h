#pragma once

#include "widgetry/fonts/FontInterface.h"

#include <memory>

namespace widgetry {

// Makes fonts from the module's "APIC" resources. A process-wide object that keeps no state;
// use it from the editor's thread.
class FontFactory {
public:
    static FontFactory& use_instance();

    // The font named name (compared without regard to case), or null when the resource is
    // missing or malformed.
    std::unique_ptr<FontInterface> create_font(const char* name) const;

private:
    FontFactory() = default;
};

} // namespace widgetry
