/*
 * Chains the lookup of an "APIC" resource to load_font, behind one shared factory object built on
 * first use.
 */
#include "widgetry/fonts/FontFactory.h"

#include "sys/Resource.h"
#include "widgetry/pictures/ApicLoader.h"

namespace widgetry {

FontFactory& FontFactory::use_instance() {
    static FontFactory instance;
    return instance;
}

std::unique_ptr<FontInterface> FontFactory::create_font(const char* name) const {
    return load_font(sys::get_resource("APIC", name));
}

} // namespace widgetry
