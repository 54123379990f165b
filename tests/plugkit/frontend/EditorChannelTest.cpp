// The editor channel in the effect's process: commands run at once, their status texts wait
// for the editor's timer, and the snapshot shows the managers' state. A channel across
// processes keeps the same contract.

#include "plugkit/frontend/EditorChannelService.h"
#include "plugkit/frontend/InProcessEditorChannel.h"

#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/settings/SettingMgr.h"
#include "tests/plugkit/StandInDsp.h"
#include "tests/support/ScopedConfigHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace plugkit {
namespace {

// Position of "Bof" in effect_like_params.
constexpr int bof = 1;

// Every status text waiting, in order.
std::vector<std::string> take_all(EditorChannelInterface& channel) {
    // Empties the queue as it reads, so a second call returns only texts that arrived in between.
    std::vector<std::string> texts;
    std::string text;
    while (channel.take_status(text)) {
        texts.push_back(text);
    }
    return texts;
}

// StandInDsp keeps no settings manager: the service asks the DSP object for one.
class SettingsStandIn final : public test_support::StandInDsp {
public:
    // Both overloads must return the same object, since the base class answers null from each of
    // them.
    SettingMgr* use_setting_mgr() override { return &settings; }
    const SettingMgr* use_setting_mgr() const override { return &settings; }
    SettingMgr settings;
};

// Members are destroyed in reverse order: the channel and service go before the manager and dsp
// they were built on, and the configuration home goes last.
struct ChannelRig {
    ChannelRig() {
        midi.setup(nullptr, &dsp, nullptr, nullptr);
        // Gives parameter i the NRPN i, the starting map the tests compare against.
        midi.reset_control_map();
        dsp.settings.init(dsp);
        // As a client of the settings, the MIDI manager has its controller map saved and loaded
        // with the configuration.
        dsp.settings.add_client(midi);
    }

    test_support::ScopedConfigHome home;
    SettingsStandIn dsp;
    MidiMgr midi;
    EditorChannelService service{dsp, &midi};
    InProcessEditorChannel channel{service};
};

TEST(EditorChannel, LearnShowsAtOnceAndTheSnapshotFollowsTheAudioSide) {
    ChannelRig rig;
    rig.channel.refresh();
    // A reference, not a copy, so the later poll and refresh calls show through it.
    const EditorChannelState& state = rig.channel.use_state();
    EXPECT_TRUE(state.available);
    EXPECT_EQ(state.keys.size(), 6u);
    EXPECT_EQ(state.keys[bof], midi_key::make(99, bof)) << "NRPN i follows parameter i";
    EXPECT_FALSE(state.has_ports);

    rig.channel.start_learning(bof);
    EXPECT_EQ(state.learn_target, bof) << "shown before the effect confirms";
    rig.midi.apply_controller_event(midi_key::make(7, 0), 100); // the audio side learns
    // The test reads the learned pair after a poll, but the key map only after the next refresh.
    rig.channel.poll();
    EXPECT_EQ(state.last_learned, (EditorChannelState::Learned{bof, midi_key::make(7, 0)}));
    rig.channel.refresh();
    EXPECT_EQ(state.keys[bof], midi_key::make(7, 0));
    rig.channel.cancel_learning();
    EXPECT_EQ(state.learn_target, -1);
    EXPECT_TRUE(take_all(rig.channel).empty()) << "learn says nothing by itself";
}

TEST(EditorChannel, CommandsReportWhatHappenedInOrder) {
    ChannelRig rig;
    InProcessEditorChannel& channel = rig.channel;
    const auto file = rig.home.config() / "Quarnix" / "Felinade" / "Felinade.conf";

    // The order matters: "Bof" is forgotten before the save and everything else after it, so the
    // load must bring back key 0 but leave "Bof" at -1.
    channel.forget(bof);
    channel.save_configuration();
    channel.set_nrpn_compatibility(false);
    channel.forget_all();
    channel.load_configuration(file.string());
    channel.load_configuration("");
    // Six commands leave four texts: switching NRPN compatibility and the last load add none.
    EXPECT_EQ(take_all(channel), (std::vector<std::string>{
                                     "Bof follows no MIDI controller now", "Saved " + file.string(),
                                     "All MIDI controllers forgotten", "Loaded " + file.string()}));
    channel.refresh();
    const EditorChannelState& state = channel.use_state();
    EXPECT_EQ(state.keys[0], midi_key::make(99, 0)) << "the saved map came back";
    EXPECT_EQ(state.keys[bof], -1) << "what was forgotten stays forgotten";
    // Compatibility was switched off after the save, and loading that file does not switch it on
    // again.
    EXPECT_FALSE(state.nrpn_compatibility);
    EXPECT_EQ(state.latest_config_file, file.string());
    std::string none;
    EXPECT_FALSE(channel.take_status(none));
}

TEST(EditorChannel, WithoutMidiNothingIsOfferedAndCommandsDoNothing) {
    test_support::ScopedConfigHome home;
    test_support::StandInDsp dsp;
    // Null stands for an effect without MIDI. StandInDsp has no settings manager either, so of the
    // four commands only the save leaves a text, and it says why it failed.
    EditorChannelService service(dsp, nullptr);
    InProcessEditorChannel channel(service);
    channel.start_learning(bof);
    channel.forget_all();
    channel.save_configuration();
    channel.select_input_port(0);
    channel.refresh();
    EXPECT_FALSE(channel.use_state().available);
    EXPECT_EQ(channel.use_state().learn_target, -1);
    EXPECT_EQ(
        take_all(channel),
        (std::vector<std::string>{"Cannot save the configuration: no preference folder is known"}));
}

} // namespace
} // namespace plugkit
