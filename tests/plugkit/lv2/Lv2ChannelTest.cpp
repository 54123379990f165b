// The editor channel across processes without the processes: the UI's side turns each command
// into a message, the plug-in's side carries it out on its worker through the effect's own
// channel (a recording stand-in here) and reports back; only atoms pass between the two.
#include "plugkit/lv2/Lv2AtomReader.h"
#include "plugkit/lv2/Lv2ChannelServer.h"
#include "plugkit/lv2/Lv2EventWriter.h"
#include "plugkit/lv2/Lv2UiChannel.h"
#include "plugkit/midi/MidiMgr.h"
#include "tests/lv2/UridTable.h"

#include <lv2/patch/patch.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using plugkit::EditorChannelState;
// Joins the UI's and the plug-in's ends of the editor channel in one thread, with ChannelRig in
// the host's place. A command on the UI object becomes an atom in control_input; run_block hands
// it to the server, runs the work that was scheduled, and passes the server's reports back to the
// UI. RecordingChannel stands at the far end, where tests read the calls that arrived and set the
// state and statuses to be reported. Nothing crosses until run_block is called, so a test issues
// its command, runs a block and then looks.
constexpr auto set = plugkit::Lv2PatchForge::Kind::set;

// The effect's own channel: records each command, answers with the state and statuses set.
class RecordingChannel : public plugkit::EditorChannelInterface {
public:
    void start_learning(std::int32_t index) override { record("learn " + std::to_string(index)); }
    void cancel_learning() override { record("cancel"); }
    void forget(std::int32_t index) override { record("forget " + std::to_string(index)); }
    void forget_all() override { record("forget all"); }
    // std::to_string turns the bool into 0 or 1, which is the form the expected calls use.
    void set_nrpn_compatibility(bool on) override { record("nrpn " + std::to_string(on)); }
    void set_autobind_mode(bool on) override { record("autobind " + std::to_string(on)); }
    void save_configuration() override { record("save"); }
    void load_configuration(const std::string& path) override { record("load " + path); }
    void select_input_port(int index) override { record("input " + std::to_string(index)); }
    void select_output_port(int index) override { record("output " + std::to_string(index)); }
    // Polling and refreshing are not recorded, so calls holds commands only and tests can compare
    // it exactly.
    void poll() override {}
    void refresh() override {}
    const EditorChannelState& use_state() const override { return state; }
    // Hands out the oldest text first and leaves the argument untouched when none is waiting.
    bool take_status(std::string& text) override {
        if (statuses.empty()) {
            return false;
        }
        text = statuses.front();
        statuses.pop_front();
        return true;
    }

    std::vector<std::string> calls;
    EditorChannelState state;
    std::deque<std::string> statuses;

private:
    void record(std::string call) { calls.push_back(std::move(call)); }
};

// The host: carries the UI's messages to the plug-in's control input, runs its worker's
// requests at once, and forwards the notify output to the UI.
class ChannelRig : public plugkit::Lv2Worker::Handler {
public:
    // Must match the number of parameter names given to urids in the constructor.
    static constexpr int nbr_params = 3;

    ChannelRig()
        : urids(table.map, "urn:test", {"a", "b", "c"}),
          ui(table.map, urids, nbr_params,
             [this](const LV2_Atom& message) { to_plugin(message); }) {
        // The server takes ownership of the channel, so the plain pointer is fetched before the
        // move; it stays valid as long as the server lives.
        auto owned = std::make_unique<RecordingChannel>();
        effect = owned.get();
        server =
            std::make_unique<plugkit::Lv2ChannelServer>(table.map, urids, std::move(owned), midi);
        worker = std::make_unique<plugkit::Lv2Worker>(*this, &schedule);
        // The two refer to each other: the worker calls back into this rig, which passes the work
        // to the server, and the server schedules through the worker. So the worker can be set
        // only once both exist.
        server->set_worker(*worker);
    }

    // The plug-in's next block: its control input, the worker, its notify output.
    void run_block() {
        for (const std::vector<std::uint8_t>& message : control_input) {
            const auto& atom = *reinterpret_cast<const LV2_Atom*>(message.data());
            if (const LV2_Atom_Object* object = plugkit::lv2_atom_reader::as_object(
                    atom, urids.atom_object, urids.atom_blank)) {
                // Counts the messages that the server recognised as its own, so a test can tell a
                // refused message from one that had no effect.
                taken += server->take_message(*object) ? 1 : 0;
            }
        }
        control_input.clear();
        server->watch_learning();
        for (const std::vector<std::uint8_t>& request : requests) {
            // The rig itself is the respond handle, so each answer reaches work_response before
            // this call returns and is ready when write_responses runs below. Work done here must
            // not schedule more, as that would grow the list being walked.
            worker->work(respond, this, static_cast<std::uint32_t>(request.size()), request.data());
        }
        requests.clear();
        std::vector<std::uint64_t> buffer(1024);
        auto* notify = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
        // Tells the writer its room, which excludes the atom header: 1024 * 8 - 8 = 8184 bytes.
        notify->atom.size = static_cast<std::uint32_t>(buffer.size() * 8 - sizeof(LV2_Atom));
        plugkit::Lv2EventWriter writer;
        writer.begin(notify, urids.atom_sequence);
        server->write_responses(writer);
        plugkit::lv2_atom_reader::for_each_event(*notify, [&](const LV2_Atom_Event& event) {
            if (const LV2_Atom_Object* object = plugkit::lv2_atom_reader::as_object(
                    event.body, urids.atom_object, urids.atom_blank)) {
                // Whatever object the server writes must be one the UI knows, so this check
                // applies to every test that runs a block.
                EXPECT_TRUE(ui.read_report(*object));
            }
        });
    }

    void work(const LV2_Atom& request) override { server->work(request); }

    lv2test::UridTable table;
    plugkit::Lv2Urids urids;
    plugkit::MidiMgr midi;
    plugkit::Lv2UiChannel ui;
    RecordingChannel* effect = nullptr;
    std::unique_ptr<plugkit::Lv2ChannelServer> server;
    std::unique_ptr<plugkit::Lv2Worker> worker;
    std::vector<std::vector<std::uint8_t>> control_input;
    std::vector<std::vector<std::uint8_t>> requests;
    int taken = 0;

private:
    void to_plugin(const LV2_Atom& message) {
        // Copies the whole atom, header included, because the message is used only in a later
        // run_block, after the UI's call has returned.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&message);
        control_input.emplace_back(bytes, bytes + lv2_atom_total_size(&message));
    }
    // Keeps a copy, since LV2 lets the caller reuse its data once this returns. The request waits
    // for the loop in run_block, so scheduling never runs the work at once.
    static LV2_Worker_Status schedule_work(LV2_Worker_Schedule_Handle handle, std::uint32_t size,
                                           const void* data) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        static_cast<ChannelRig*>(handle)->requests.emplace_back(bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    }
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, std::uint32_t size,
                                     const void* data) {
        return static_cast<ChannelRig*>(handle)->worker->work_response(size, data);
    }
    LV2_Worker_Schedule schedule{this, schedule_work};
};

TEST(Lv2ChannelTest, EveryCommandOfTheFaceReachesTheEffectsChannel) {
    // Commands go through the interface, so the same lambda would drive the effect's own channel.
    // The path with a space and the index -1 check that such values arrive unchanged.
    const struct {
        const char* call;
        std::function<void(plugkit::EditorChannelInterface&)> command;
    } cases[] = {
        {"learn 2", [](auto& c) { c.start_learning(2); }},
        {"cancel", [](auto& c) { c.cancel_learning(); }},
        {"forget 1", [](auto& c) { c.forget(1); }},
        {"forget all", [](auto& c) { c.forget_all(); }},
        {"nrpn 0", [](auto& c) { c.set_nrpn_compatibility(false); }},
        {"autobind 1", [](auto& c) { c.set_autobind_mode(true); }},
        {"save", [](auto& c) { c.save_configuration(); }},
        {"load /home/u/My Files/Felinade.conf",
         [](auto& c) { c.load_configuration("/home/u/My Files/Felinade.conf"); }},
        {"input 0", [](auto& c) { c.select_input_port(0); }},
        {"output -1", [](auto& c) { c.select_output_port(-1); }},
    };
    // One rig serves all cases, so a message left over from one command would show up as an extra
    // call in the next.
    ChannelRig rig;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        rig.effect->calls.clear();
        c.command(rig.ui);
        rig.run_block();
        EXPECT_EQ(rig.effect->calls, std::vector<std::string>{c.call});
    }
    // Each command must cost exactly one recognised message, ten in all.
    EXPECT_EQ(rig.taken, static_cast<int>(std::size(cases)));

    // A path the message cannot carry is refused on the UI's side, with a status text.
    rig.effect->calls.clear();
    // One character over the limit. The block that follows shows that not even a shortened path
    // gets through, and the status text comes from the UI's side, as the effect has queued none.
    rig.ui.load_configuration(std::string(plugkit::Lv2PatchForge::max_text + 1, 'x'));
    rig.run_block();
    EXPECT_TRUE(rig.effect->calls.empty());
    std::string text;
    EXPECT_TRUE(rig.ui.take_status(text));
    EXPECT_NE(text.find("too long"), std::string::npos) << text;
}

TEST(Lv2ChannelTest, TheUisSnapshotAndStatusTextsFollowTheEffectsChannel) {
    ChannelRig rig;
    EditorChannelState& state = rig.effect->state;
    state.available = true;
    state.learn_target = 2;
    state.last_learned = {2, 7 << 16};
    state.keys = {99 << 16, -1, 7 << 16};
    state.nrpn_compatibility = false;
    state.autobind_mode = false;
    state.has_ports = true;
    // The number is an index into the names, so 1 selects Keyboard; the -1 for the outputs points
    // at no entry.
    state.inputs = {{"LV2 MIDI In", "Keyboard"}, 1};
    state.outputs = {{"LV2 MIDI Out"}, -1};
    state.latest_config_file = "/tmp/cfg/Felinade.conf";
    // Both texts are queued before a single block, which must deliver both and keep their order.
    rig.effect->statuses = {"Saved /tmp/cfg/Felinade.conf", "second"};
    rig.ui.refresh(); // what the face does before a menu opens
    rig.run_block();
    // This reference is used again after the second block, so the UI has to update its state in
    // place.
    const EditorChannelState& seen = rig.ui.use_state();
    EXPECT_TRUE(seen.available);
    EXPECT_EQ(seen.learn_target, 2);
    EXPECT_EQ(seen.last_learned, state.last_learned);
    EXPECT_EQ(seen.keys, state.keys);
    EXPECT_FALSE(seen.nrpn_compatibility);
    EXPECT_FALSE(seen.autobind_mode);
    EXPECT_TRUE(seen.has_ports);
    EXPECT_EQ(seen.inputs.names, state.inputs.names);
    EXPECT_EQ(seen.inputs.current, 1);
    EXPECT_EQ(seen.outputs.names, state.outputs.names);
    EXPECT_EQ(seen.outputs.current, -1);
    EXPECT_EQ(seen.latest_config_file, state.latest_config_file);
    std::string text;
    ASSERT_TRUE(rig.ui.take_status(text));
    EXPECT_EQ(text, "Saved /tmp/cfg/Felinade.conf");
    ASSERT_TRUE(rig.ui.take_status(text));
    EXPECT_EQ(text, "second");
    EXPECT_FALSE(rig.ui.take_status(text));

    // Learning on the audio thread, seen by the plug-in's side in its next block.
    state.learn_target = -1;
    state.last_learned = {0, 1 << 16};
    // The UI sends nothing this time, so the plug-in's side has to notice the change itself,
    // through watch_learning and the MidiMgr it was built with. The reported target is still the
    // effect's -1 and not the 0 set here.
    rig.midi.set_learn_target(0);
    rig.run_block();
    EXPECT_EQ(seen.learn_target, -1);
    EXPECT_EQ(seen.last_learned, state.last_learned);
}

TEST(Lv2ChannelTest, MessagesThatAreNotTheChannelsAreLeftAlone) {
    ChannelRig rig;
    plugkit::Lv2PatchForge forge(rig.table.map, rig.urids);
    // A parameter's value, a readable-only property, a command of the wrong type.
    const LV2_URID parameter = rig.urids.params[0];
    // take_message is called directly, so its answer can be checked without a block. False leaves
    // the message to whoever else reads the control input.
    EXPECT_FALSE(rig.server->take_message(
        reinterpret_cast<const LV2_Atom_Object&>(forge.make_float(set, parameter, 1.0f))));
    // The status property travels from the plug-in to the UI, so the server must not take it as a
    // command.
    EXPECT_FALSE(rig.server->take_message(reinterpret_cast<const LV2_Atom_Object&>(
        forge.make_int(set, rig.urids.get(plugkit::Lv2ChannelKey::status), 1))));
    const LV2_Atom& wrong_type =
        forge.make_float(set, rig.urids.get(plugkit::Lv2ChannelKey::forget), 1.0f);
    // Sent through a whole block because the point is the outcome: a forget with a float in place
    // of an index must not reach the effect, whether or not the server takes the message.
    rig.control_input.emplace_back(reinterpret_cast<const std::uint8_t*>(&wrong_type),
                                   reinterpret_cast<const std::uint8_t*>(&wrong_type) +
                                       lv2_atom_total_size(&wrong_type));
    rig.run_block();
    EXPECT_TRUE(rig.effect->calls.empty());
    // On the UI's side: a parameter's value, or a report of another property, is not the
    // channel's.
    EXPECT_FALSE(rig.ui.read_report(
        reinterpret_cast<const LV2_Atom_Object&>(forge.make_float(set, parameter, 1.0f))));
    // The kind of message does not matter here: a put is refused just as the set above, because
    // neither carries the channel's own properties.
    EXPECT_FALSE(rig.ui.read_report(reinterpret_cast<const LV2_Atom_Object&>(
        forge.make_float(plugkit::Lv2PatchForge::Kind::put, parameter, 1.0f))));
}

} // namespace
