#pragma once

// A small LV2 host on lilv for the tests: loads the built bundle, maps URIs, instantiates the
// plug-in, feeds its ports and atom input, and reads its atom output.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lv2test {

// The world with the bundle loaded, and the host's URID map.
class LilvHost {
public:
    explicit LilvHost(const std::string& bundle_dir);
    ~LilvHost();
    LilvHost(const LilvHost&) = delete;
    LilvHost& operator=(const LilvHost&) = delete;

    LilvWorld* use_world() { return _world; }
    const LilvPlugin* use_plugin() const { return _plugin; }
    LV2_URID_Map* use_map() { return &_map; }
    LV2_URID_Unmap* use_unmap() { return &_unmap; }
    LV2_URID map(const std::string& uri) { return _map.map(this, uri.c_str()); }
    // The host's features: urid:map and urid:unmap.
    const LV2_Feature* const* get_features() const { return _features.data(); }
    std::uint32_t get_port_index(const std::string& symbol) const;

private:
    static LV2_URID map_uri(LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmap_urid(LV2_URID_Unmap_Handle handle, LV2_URID urid);

    void* _binary; // never closed
    LilvWorld* _world;
    const LilvPlugin* _plugin = nullptr;
    std::map<std::string, LV2_URID> _ids;
    std::vector<std::string> _uris;
    LV2_URID_Map _map{this, map_uri};
    LV2_URID_Unmap _unmap{this, unmap_urid};
    LV2_Feature _map_feature{LV2_URID__map, &_map};
    LV2_Feature _unmap_feature{LV2_URID__unmap, &_unmap};
    std::vector<const LV2_Feature*> _features{&_map_feature, &_unmap_feature, nullptr};
};

// One event read from the plug-in's atom output.
struct OutEvent {
    std::int64_t frame;
    LV2_URID type;
    std::vector<std::uint8_t> body;
};

// One instance with its ports connected: stereo audio buffers, one value per control port,
// the atom input (rebuilt for each block) and output.
class Lv2Instance {
public:
    static constexpr std::uint32_t atom_capacity = 8192;

    // features: null gives the host's (map and unmap); pass a list to play another host.
    Lv2Instance(LilvHost& host, double rate, const LV2_Feature* const* features = nullptr);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    bool is_valid() const { return _instance != nullptr; }
    LilvInstance* use_instance() { return _instance; }
    void set_control(const std::string& symbol, float value);
    float get_control(const std::string& symbol) const;

    // Events for the next block (cleared by run).
    void add_midi(std::int64_t frame, std::vector<std::uint8_t> bytes);
    void add_nrpn(std::int64_t frame, int channel, int number, int value);
    void add_tempo(std::int64_t frame, double bpm);
    void add_patch_get(std::int64_t frame);
    // Any whole atom (header and body), as a UI's atom:eventTransfer write brings it.
    void add_atom(std::int64_t frame, const LV2_Atom& atom);

    // One block: in and out may be the same buffers (in-place).
    void run(const float* in_left, const float* in_right, float* out_left, float* out_right,
             std::uint32_t frames);
    const std::vector<OutEvent>& get_out_events() const { return _out_events; }
    // The values of the patch:Set events of the last block, by port symbol URI.
    std::map<LV2_URID, float> get_told_values() const;

    // The state chunk as the state interface stores it, or empty.
    std::vector<std::uint8_t> save_chunk();
    // Restores a property of the given type (0: none at all); the interface's status.
    int restore_chunk(const std::vector<std::uint8_t>& bytes, LV2_URID type);

private:
    void forge_events();

    LilvHost& _host;
    LilvInstance* _instance = nullptr;
    std::map<std::string, std::uint32_t> _ports;
    std::vector<float> _controls;
    std::vector<std::uint8_t> _atom_in;
    std::vector<std::uint8_t> _atom_out;
    struct PendingEvent {
        std::int64_t frame;
        int kind; // 0 MIDI, 1 tempo, 2 patch:Get, 3 an atom
        std::vector<std::uint8_t> bytes;
        double bpm;
    };
    std::vector<PendingEvent> _pending;
    std::vector<OutEvent> _out_events;
    std::uint32_t _first_control = 0;
    // Made once, so that a block costs the host no URI lookups (the benchmark runs this too).
    LV2_Atom_Forge _forge{};
    LV2_URID _chunk_type;
    LV2_URID _sequence_type;
    LV2_URID _midi_type;
};

} // namespace lv2test
