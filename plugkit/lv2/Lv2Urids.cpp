/*
 * Turns the URIs of the LV2 vocabularies and of the plug-in itself into the integer URIDs by which
 * messages and state are told apart. The constructor does the mapping through the host's callback
 * and stores the results in the members. The two static functions build the plug-in's own URIs as
 * strings, so they need no mapped set to work with.
 */
#include "plugkit/lv2/Lv2Urids.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

namespace plugkit {

namespace {

// By the LV2 contract 0 is the answer for a URI that could not be mapped; it is stored as it
// comes.
LV2_URID map_uri(const LV2_URID_Map& map, const char* uri) {
    return map.map(map.handle, uri);
}

} // namespace

std::string Lv2Urids::make_property_uri(const std::string& plugin_uri,
                                        const Lv2ChannelProperty& property) {
    return plugin_uri + "#" + property.name;
}

std::string Lv2Urids::make_chunk_key(const std::string& plugin_uri) {
    return plugin_uri + "#chunk";
}

Lv2Urids::Lv2Urids(const LV2_URID_Map& map, const std::string& plugin_uri,
                   const std::vector<std::string>& symbols)
    : atom_blank(map_uri(map, LV2_ATOM__Blank)), atom_bool(map_uri(map, LV2_ATOM__Bool)),
      atom_chunk(map_uri(map, LV2_ATOM__Chunk)), atom_double(map_uri(map, LV2_ATOM__Double)),
      atom_event_transfer(map_uri(map, LV2_ATOM__eventTransfer)),
      atom_float(map_uri(map, LV2_ATOM__Float)), atom_int(map_uri(map, LV2_ATOM__Int)),
      atom_long(map_uri(map, LV2_ATOM__Long)), atom_object(map_uri(map, LV2_ATOM__Object)),
      atom_path(map_uri(map, LV2_ATOM__Path)), atom_sequence(map_uri(map, LV2_ATOM__Sequence)),
      atom_string(map_uri(map, LV2_ATOM__String)), atom_urid(map_uri(map, LV2_ATOM__URID)),
      midi_event(map_uri(map, LV2_MIDI__MidiEvent)), patch_body(map_uri(map, LV2_PATCH__body)),
      patch_get(map_uri(map, LV2_PATCH__Get)), patch_property(map_uri(map, LV2_PATCH__property)),
      patch_put(map_uri(map, LV2_PATCH__Put)), patch_set(map_uri(map, LV2_PATCH__Set)),
      patch_value(map_uri(map, LV2_PATCH__value)), time_bpm(map_uri(map, LV2_TIME__beatsPerMinute)),
      time_position(map_uri(map, LV2_TIME__Position)),
      state_chunk(map_uri(map, make_chunk_key(plugin_uri).c_str())) {
    // The position in params is the parameter's index, so this loop must keep the order of
    // symbols.
    for (const std::string& symbol : symbols) {
        std::string uri = plugin_uri;
        uri.append("#").append(symbol);
        params.push_back(map_uri(map, uri.c_str()));
    }
    // get() indexes channel with the value of an Lv2ChannelKey, so lv2_channel_properties must
    // list its entries in the order of those values.
    for (std::size_t i = 0; i < channel.size(); ++i) {
        channel[i] = map_uri(map, make_property_uri(plugin_uri, lv2_channel_properties[i]).c_str());
    }
}

} // namespace plugkit
