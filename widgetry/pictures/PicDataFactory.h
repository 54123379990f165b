#pragma once

#include "widgetry/pictures/PicDataInterface.h"

#include <memory>

namespace widgetry {

// Makes pictures from the module's "APIC" resources. A process-wide object that keeps no
// state; use it from the editor's thread.
class PicDataFactory {
public:
    static PicDataFactory& use_instance();

    // The picture named name (compared without regard to case), or null when the resource is
    // missing or malformed.
    std::unique_ptr<PicDataInterface> create_pic(const char* name) const;

private:
    PicDataFactory() = default;
};

} // namespace widgetry
