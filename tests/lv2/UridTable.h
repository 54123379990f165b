#pragma once

// A host's URID map for tests that load the plug-in without lilv: every URI gets the next
// number, the same URI the same number.

#include <lv2/urid/urid.h>

#include <map>
#include <string>

namespace lv2test {

struct UridTable {
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{
        this, [](LV2_URID_Map_Handle handle, const char* uri) {
            auto& table = static_cast<UridTable*>(handle)->ids;
            return table.emplace(uri, static_cast<LV2_URID>(table.size() + 1)).first->second;
        }};

    LV2_URID get(const char* uri) { return map.map(this, uri); }
};

} // namespace lv2test
