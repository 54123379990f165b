#pragma once

#include "plugkit/frontend/EditorChannelInterface.h"
#include "plugkit/lv2/Lv2PatchForge.h"
#include "plugkit/lv2/Lv2Urids.h"
#include "plugkit/lv2/Lv2Worker.h"

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>

namespace plugkit {

class Lv2EventWriter;
class MidiMgr;

// The plug-in's side of the editor channel across processes: takes the UI's channel messages
// from the control input, carries them out on the worker through the effect's own channel
// (the in-process one, whose calls may touch files), and reports back on the notify output:
// every snapshot field that changed and every status text, each as a patch:Put of its
// property.
//
// A patch:Get makes it report the whole snapshot again (a UI that just opened). Learning
// happens on the audio thread, inside the MIDI manager; watch_learning notices it there and
// has the worker report the new state.
//
// Threads: take_message, watch_learning and write_responses on the audio thread (never
// allocate, lock or make a system call); work on the worker (Lv2Worker), whose handler
// passes the channel's requests on.
class Lv2ChannelServer {
public:
    // channel: the effect's own (owned), called on the worker only. midi_mgr: watched for
    // learning (not owned).
    Lv2ChannelServer(const LV2_URID_Map& map, const Lv2Urids& urids,
                     std::unique_ptr<EditorChannelInterface> channel, const MidiMgr& midi_mgr);
    Lv2ChannelServer(const Lv2ChannelServer&) = delete;
    Lv2ChannelServer& operator=(const Lv2ChannelServer&) = delete;

    // A message of the control input: true when it was the channel's (a patch:Get, or a
    // patch:Set of a writable channel property), which the worker then carries out.
    bool take_message(const LV2_Atom_Object& object);
    // Once per block, after the block's MIDI: asks for a report when the learn state moved.
    void watch_learning();
    // Appends the reports that fit to the notify output; the rest wait for the next block.
    void write_responses(Lv2EventWriter& writer);

    // The worker that carries the requests out and brings the reports (not owned), given
    // before the first run; until then every message is ignored.
    void set_worker(Lv2Worker& worker) { _worker = &worker; }
    // Worker thread: one request the server scheduled.
    void work(const LV2_Atom& request);

private:
    void apply(LV2_URID property, const LV2_Atom& value);
    void report();
    void report_state(const EditorChannelState& state);
    void send(const LV2_Atom* message);
    bool is_writable(LV2_URID property) const;

    const Lv2Urids& _urids;
    std::unique_ptr<EditorChannelInterface> _channel;
    const MidiMgr& _midi_mgr;
    // Audio thread: the learn state last seen, and the request that asks for a report.
    std::int32_t _seen_target = -1;
    std::int64_t _seen_learned = -1;
    LV2_Atom_Int _report_request{};
    // Worker thread: the messages' forge and what the UI was last told (none yet: all).
    Lv2PatchForge _forge;
    EditorChannelState _told;
    bool _told_all = false;
    bool _dropped = false;
    Lv2Worker* _worker = nullptr;
};

} // namespace plugkit
