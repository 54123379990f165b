#pragma once

#include <lv2/urid/urid.h>

#include <map>
#include <string>

namespace plugkit {

// A URID map of the plug-in's own, for hosts that give none although the description requires
// one (lilv's lv2apply passes no features at all). Every URI the adapter uses is mapped at
// instantiation, so this is never called on the audio thread. Not shared between instances:
// its URIDs mean nothing to the host, which then cannot talk to the atom ports anyway.
class Lv2OwnUridMap {
public:
    Lv2OwnUridMap() : _feature{this, map_uri} {}
    Lv2OwnUridMap(const Lv2OwnUridMap&) = delete;
    Lv2OwnUridMap& operator=(const Lv2OwnUridMap&) = delete;

    const LV2_URID_Map& use_map() const { return _feature; }

private:
    static LV2_URID map_uri(LV2_URID_Map_Handle handle, const char* uri) {
        auto& uris = static_cast<Lv2OwnUridMap*>(handle)->_uris;
        return uris.emplace(uri, static_cast<LV2_URID>(uris.size() + 1)).first->second;
    }

    std::map<std::string, LV2_URID> _uris;
    LV2_URID_Map _feature;
};

} // namespace plugkit
