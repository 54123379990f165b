#pragma once

#include "plugkit/frontend/FrontEndCore.h"
#include "plugkit/frontend/FrontEndFormatInterface.h"
#include "plugkit/frontend/HostMidiStreams.h"
#include "plugkit/lv2/Lv2EventWriter.h"
#include "plugkit/lv2/Lv2OwnUridMap.h"
#include "plugkit/lv2/Lv2PortMap.h"
#include "plugkit/lv2/Lv2Urids.h"
#include "plugkit/lv2/Lv2Worker.h"
#include "plugkit/programs/BankManager.h"

#include <lv2/atom/atom.h>
#include <lv2/worker/worker.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plugkit {

class DspInterface;
class Lv2ChannelServer;
class Lv2PatchForge;
class MidiMgr;
class MidiReceiverInterface;

// The LV2 adapter over the front-end core: turns the host's ports and state calls into calls
// on the core (DSP object, MIDI manager, one program, the command path with the priorities
// of every format). The background jobs and the editor channel's file work run on the host's
// worker when it offers work:schedule (run asks for a pass of the jobs about every 50 ms of
// audio), else on threads of the plug-in's own.
//
// - Control ports carry port values (Lv2PortMap); a port whose value differs from the last
//   one seen enters the command path like host automation. A change refused there (a fresher
//   MIDI change holds the parameter) is not retried until the port moves again.
// - The atom input carries MIDI (decoded as the host's MIDI stream), time:Position (its
//   beatsPerMinute is the host tempo), patch:Set of a parameter's property (taken like a port
//   change) and the UI's editor channel messages (Lv2ChannelServer); patch:Get asks for every
//   parameter's value and the channel's whole snapshot. Malformed events are skipped
//   (Lv2AtomReader).
// - The atom output carries the MIDI echoes, a patch:Set for every parameter whose value in
//   the effect changed since it was last told, and the channel's reports; whole events only.
// - State is the current program's record, the bytes a VST 2 host gets for a preset chunk.
//
// Threads (LV2 classes): run on the audio thread (never allocates or locks; the program lock
// is only try-locked there); state save may run beside run; the jobs and the channel's file
// work on the worker; everything else, restore included, in the instantiation class.
class Lv2Plugin : public FrontEndFormatInterface, public Lv2Worker::Handler {
public:
    // dsp: not null, owned from the call on, also when the constructor throws. midi_receiver:
    // not owned, may be null (no MIDI). bank: copied; its current program is program 0. map: the
    // host's, or null for a host that gives none (the adapter then uses one of its own).
    // jobs_thread: the background jobs' thread where the host offers no worker (null: the
    // caller runs the jobs; ignored when the host offers one). schedule: the host's worker, or
    // null.
    Lv2Plugin(std::unique_ptr<DspInterface> dsp, MidiReceiverInterface* midi_receiver,
              const BankManager& bank, const LV2_URID_Map* map, std::string plugin_uri,
              std::string bundle_path,
              std::unique_ptr<BkgThreadHandlerInterface> jobs_thread = make_platform_bkg_thread(),
              const LV2_Worker_Schedule* schedule = nullptr);
    ~Lv2Plugin() override;
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    // Once, after the DSP object has its host services: the core's start with the port map
    // made right after the DSP init, program 0 as the first program. rate: Hz.
    void init(double rate);

    void connect_port(std::uint32_t port, void* data);
    void activate();
    void run(std::uint32_t frames);

    // The current program's record (name and the values the effect is using).
    std::vector<std::uint8_t> get_state_chunk();
    // Reads a record as a VST 2 preset chunk is read: false, and nothing changed, when it is
    // malformed; otherwise it becomes the current program and is loaded like a program change,
    // and the ports' present values count as seen.
    bool set_state_chunk(const std::uint8_t* data, std::size_t size);

    const Lv2Urids& use_urids() const { return *_urids; }
    FrontEndCore& use_core() { return _core; }
    DspInterface& use_dsp() { return _core.use_dsp(); }
    MidiMgr* use_midi_mgr() { return _core.use_midi_mgr(); }
    ParamReorder& use_param_reorder() { return _core.use_param_reorder(); }
    const std::string& get_bundle_path() const { return _bundle_path; }
    const Lv2PortMap& use_port_map() const { return *_port_map; }
    // The work:interface calls go to it.
    Lv2Worker& use_worker() { return *_worker; }
    // Worker thread: a pass of the jobs, or the editor channel's request.
    void work(const LV2_Atom& request) override;

    // For the host services (audio thread): whether a valid host tempo has arrived, the last
    // one, and whether an audio pin's buffer is connected.
    bool gives_tempo() const { return _gives_tempo.load(std::memory_order_relaxed); }
    double get_host_tempo() const { return _host_tempo; }
    bool is_audio_connected(bool input, int group, int pin) const;

private:
    // The port map, the URIDs and the port buffers, once the parameters are registered.
    void make_ports();
    void read_controls();
    void read_events(std::uint32_t frames);
    void read_position(const LV2_Atom_Object& object);
    void read_object(const LV2_Atom_Object& object);
    bool read_param_set(const LV2_Atom_Object& object);
    bool has_audio(std::uint32_t frames) const;
    void ask_for_jobs(std::uint32_t frames);
    void write_midi_echoes();
    void write_param_values();

    // Declared before the core, which holds it as the host's MIDI component.
    HostMidiStreams _host_midi;
    FrontEndCore _core;
    DspInterface& _dsp;
    std::string _plugin_uri;
    std::string _bundle_path;
    int _nbr_param;
    Lv2OwnUridMap _own_map;
    const LV2_URID_Map& _map;
    const LV2_Worker_Schedule* _schedule;
    std::unique_ptr<Lv2Urids> _urids;
    std::unique_ptr<Lv2PortMap> _port_map;

    std::vector<float*> _audio_in;
    std::vector<float*> _audio_out;
    std::vector<const float*> _controls;
    const LV2_Atom_Sequence* _atom_in = nullptr;
    LV2_Atom_Sequence* _atom_out = nullptr;
    Lv2EventWriter _notify;
    std::unique_ptr<Lv2PatchForge> _forge; // the parameter values' messages (audio thread)

    // The last value seen on each control port (NaN: none yet, so the first run applies it).
    std::vector<float> _last_port_values;
    // Set by a state restore: the next run takes the ports' values as seen without applying
    // them, so the restored values hold until the host moves a port.
    bool _adopt_ports = false;
    // The value each parameter had when the atom output last told it (NaN: tell it again).
    std::vector<float> _told_values;
    std::atomic<bool> _gives_tempo{false};
    double _host_tempo = 0.0;

    // With the host's worker: frames since the jobs last ran, the request that asks for a
    // pass, and whether one is on its way (cleared by the worker when the pass has run).
    std::uint32_t _frames_since_jobs = 0;
    std::uint32_t _frames_per_jobs_pass = 0;
    LV2_Atom_Int _jobs_request{};
    std::atomic<bool> _jobs_pending{false};
    // Last: both stop (their threads joined) before the core's parts they use go.
    std::unique_ptr<Lv2ChannelServer> _channel_server;
    std::unique_ptr<Lv2Worker> _worker;
};

} // namespace plugkit
