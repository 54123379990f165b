#pragma once

#include "plugkit/lv2/Lv2ChannelProperties.h"

#include <lv2/urid/urid.h>

#include <array>
#include <string>
#include <vector>

namespace plugkit {

// The URIs the adapter and the UI exchange, mapped once at instantiation (not on the audio
// thread). Parameter i travels to the UI as a patch:Set whose property is
// "<plugin URI>#<port symbol>" and whose value is the port value as an atom:Float; the editor
// channel's properties are "<plugin URI>#<name>" (Lv2ChannelProperties.h).
struct Lv2Urids {
    // symbols: the control ports' symbols in parameter order.
    Lv2Urids(const LV2_URID_Map& map, const std::string& plugin_uri,
             const std::vector<std::string>& symbols);

    // The state property that holds the program chunk, and its type (atom:Chunk).
    static std::string make_chunk_key(const std::string& plugin_uri);
    // "<plugin URI>#<name>" of a channel property.
    static std::string make_property_uri(const std::string& plugin_uri,
                                         const Lv2ChannelProperty& property);

    LV2_URID get(Lv2ChannelKey key) const { return channel[static_cast<std::size_t>(key)]; }

    LV2_URID atom_blank;
    LV2_URID atom_bool;
    LV2_URID atom_chunk;
    LV2_URID atom_double;
    LV2_URID atom_event_transfer;
    LV2_URID atom_float;
    LV2_URID atom_int;
    LV2_URID atom_long;
    LV2_URID atom_object;
    LV2_URID atom_path;
    LV2_URID atom_sequence;
    LV2_URID atom_string;
    LV2_URID atom_urid;
    LV2_URID midi_event;
    LV2_URID patch_body;
    LV2_URID patch_get;
    LV2_URID patch_property;
    LV2_URID patch_put;
    LV2_URID patch_set;
    LV2_URID patch_value;
    LV2_URID time_bpm;
    LV2_URID time_position;
    LV2_URID state_chunk;
    std::vector<LV2_URID> params;
    std::array<LV2_URID, lv2_channel_properties.size()> channel{};
};

} // namespace plugkit
