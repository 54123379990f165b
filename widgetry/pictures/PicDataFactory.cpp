/*
 * Looks up an APIC resource by name and passes the result straight to the loader, through one
 * lazily built instance.
 */
#include "widgetry/pictures/PicDataFactory.h"

#include "sys/Resource.h"
#include "widgetry/pictures/ApicLoader.h"

namespace widgetry {

PicDataFactory& PicDataFactory::use_instance() {
    static PicDataFactory instance;
    return instance;
}

std::unique_ptr<PicDataInterface> PicDataFactory::create_pic(const char* name) const {
    return load_pic(sys::get_resource("APIC", name));
}

} // namespace widgetry
