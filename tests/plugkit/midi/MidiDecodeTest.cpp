/*
 * Feeds raw MIDI bytes to an input port and compares what comes out: text lines logged by the
 * receiver, key and value pairs collected by the port, and the state kept for each channel.
 * Messages pass through Decoder, which connects receiver, manager and port before anything is
 * decoded. Channel state carries over from one message to the next, so the table-driven tests
 * build a new Decoder per case, while the step-by-step tests depend on what earlier sends left
 * behind.
 */
#include "MidiTestSupport.h"

#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiInCcMixin.h"
#include "plugkit/midi/MidiMgr.h"
#include "sys/PersistentKeyList.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

using midi_test::LogReceiver;
using Strings = std::vector<std::string>;
using Message = std::array<int, 3>;

// An input port that keeps its controller events.
class TestInPort : public plugkit::MidiInCcMixin {
public:
    // Each pair is a key and a value. The key holds the controller in its upper 16 bits and, for
    // RPN and NRPN data, the parameter number below. A plain controller's value is shifted to 14
    // bits: CC 7 at 127 arrives as 7 << 16 with 127 << 7 = 16256.
    std::vector<std::pair<int, int>> events;

    int start() override { return 0; }
    int stop() override { return 0; }
    void begin_block() override {}
    void end_block() override {}
    int controller_event(int key, int value) override {
        events.emplace_back(key, value);
        return 0;
    }
};

// A manager-attached, activated port whose receiver logs.
struct Decoder {
    // Declaration order matters: members are destroyed in reverse, so the port goes before the
    // manager it is attached to, and the manager before the objects whose pointers it was given in
    // setup.
    LogReceiver log;
    midi_test::StubDsp dsp;
    midi_test::StubCmd cmd;
    plugkit::MidiMgr mgr;
    TestInPort port;

    Decoder() {
        mgr.setup(&log, &dsp, nullptr, &cmd);
        port.attach(mgr);
        port.activate();
    }
    // Sends everything at frame offset 0, with the same detune for the whole list.
    void send(const std::vector<Message>& messages, float detune = 0.0f) {
        for (const auto& m : messages) {
            port.decode_message(0, m[0], m[1], m[2], detune);
        }
    }
    const plugkit::MidiChannelState& channel(int ch) { return port.use_channel_state(ch); }
};

// RPN events are keyed by CC 101 whichever data entry controller produced them; the parameter
// number is OR-ed in, so RPN 5 is rpn_key | 5. NRPN events use 99 << 16 the same way.
constexpr int rpn_key = 101 << 16;

struct MessageCase {
    const char* what;
    Message message;
    Strings expected; // without the channel_message that follows
};

TEST(MidiDecode, ChannelMessagesReachTheReceiver) {
    // Velocities are reported divided by 64: 100 gives 1.5625, printed as 1.562, and 127 gives
    // 1.984. Bend combines the low byte first, so {0, 64} is 64 << 7 = 8192, the centre; the top,
    // 16383, gives 8191 / 8192 of the default 2 semitones, 1.999756.
    const std::vector<MessageCase> cases = {
        {"note on", {0x90, 60, 100}, {"note_on 0 60 60.000 0 1.562 1"}},
        {"velocity 0 is a note off", {0x91, 60, 0}, {"note_off 1 60 0.000"}},
        {"note off", {0x83, 61, 64}, {"note_off 3 61 1.000"}},
        {"data bytes masked", {0x90, 0xBC, 0xFF}, {"note_on 0 60 60.000 0 1.984 1"}},
        {"poly pressure", {0xA0, 60, 127}, {"poly_pressure 0 60 1.984"}},
        {"program", {0xC2, 5, 0}, {"program_change 2 5"}},
        {"channel pressure is ignored", {0xD0, 40, 0}, {}},
        {"bend centre", {0xE0, 0, 64}, {"pitch_bend 0 0.000000"}},
        {"bend top", {0xE0, 127, 127}, {"pitch_bend 0 1.999756"}},
        {"bend bottom", {0xE0, 0, 0}, {"pitch_bend 0 -2.000000"}},
        {"cc", {0xB5, 7, 127}, {"cc 5 7 127"}},
    };
    for (const auto& c : cases) {
        Decoder d;
        d.send({c.message});
        EXPECT_EQ(d.log.without_messages(), c.expected) << c.what;
        ASSERT_FALSE(d.log.log.empty()) << c.what;
        // The closing message line keeps the type from the status byte, so a note on with velocity
        // 0 still ends with type 9 although it was reported as a note off. Its data bytes are
        // masked to 7 bits.
        const int type = c.message[0] >> 4;
        const std::string last = "msg " + std::to_string(c.message[0] & 15) + " " +
                                 std::to_string(type) + " " + std::to_string(c.message[1] & 127) +
                                 " " + std::to_string(c.message[2] & 127);
        EXPECT_EQ(d.log.log.back(), last) << c.what;
    }
}

TEST(MidiDecode, VelocityZeroNoteOnEqualsNoteOffVelocityZero) {
    Decoder a;
    Decoder b;
    a.send({{0x90, 60, 100}, {0x90, 60, 0}});
    b.send({{0x90, 60, 100}, {0x80, 60, 0}});
    // The closing message lines are left out because they differ: type 9 for one release, type 8
    // for the other.
    EXPECT_EQ(a.log.without_messages(), b.log.without_messages());
    EXPECT_FALSE(a.channel(0).is_sounding(60));
}

TEST(MidiDecode, SystemMessagesReportOnlyTheFrameOffset) {
    Decoder d;
    d.log.log_frame_offset = true;
    d.port.decode_message(17, 0xF8, 0, 0, 0.0f);
    d.port.decode_message(3, 0xF0, 0x7E, 0x7F, 0.0f);
    EXPECT_EQ(d.log.log, (Strings{"offset 17", "offset 3"}));
    EXPECT_TRUE(d.port.events.empty());
}

TEST(MidiDecode, DetuneAndTuningShiftThePitch) {
    Decoder d;
    d.send({{0x90, 60, 64}}, 0.25f);
    // RPN 1 (fine tuning): 66 << 7 | 50 is +2.5 semitones.
    d.send({{0xB0, 101, 0}, {0xB0, 100, 1}, {0xB0, 6, 66}, {0xB0, 38, 50}, {0x90, 61, 64}});
    // RPN 2 (coarse tuning): 62 semitones below the centre 64; its value reads as 62.
    d.send({{0xB0, 100, 2}, {0xB0, 6, 62}, {0x90, 62, 64}});
    // The pitches are 60 + 0.25, 61 + 2.5 and 62 - 2. Fine tuning reads as 66 - 64 semitones plus
    // 50 hundredths; the coarse value 62 - 64 = -2 replaces it instead of adding to it. The detune
    // affects only the send that passed it.
    const Strings notes = {"note_on 0 60 60.250 0 1.000 1", "note_on 0 61 63.500 0 1.000 1",
                           "note_on 0 62 60.000 0 1.000 1"};
    Strings got;
    for (const auto& line : d.log.log) {
        if (line.rfind("note_on", 0) == 0) {
            got.push_back(line);
        }
    }
    EXPECT_EQ(got, notes);
    EXPECT_EQ(d.port.events.back(), std::make_pair(rpn_key | 2, 62));
}

struct PedalCase {
    const char* what;
    std::vector<Message> messages;
    Strings expected;
};

TEST(MidiDecode, PedalsDeferReleasesUntilTheyChange) {
    // A pedal is down from 64 upwards, so 63 lets go and 64 still holds. A deferred release
    // follows the pedal's cc line and carries velocity 1.000, not the 0 it was sent with; an
    // undeferred one keeps its own 0.000. Playing a held note again cancels its pending release.
    const std::vector<PedalCase> cases = {
        {"sustain",
         {{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}, {0xB0, 64, 63}},
         {"cc 0 64 127", "note_on 0 60 60.000 0 1.562 1", "cc 0 64 63", "note_off 0 60 1.000"}},
        {"sustain stays down at 64 after 100",
         {{0xB0, 64, 100}, {0x90, 60, 100}, {0x80, 60, 0}, {0xB0, 64, 64}},
         {"cc 0 64 100", "note_on 0 60 60.000 0 1.562 1", "cc 0 64 64"}},
        {"sostenuto holds only the notes sounding when pressed",
         {{0x90, 60, 64},
          {0x90, 64, 64},
          {0xB0, 66, 127},
          {0x90, 67, 64},
          {0x80, 67, 0},
          {0x80, 60, 0},
          {0x80, 64, 0},
          {0xB0, 66, 0}},
         {"note_on 0 60 60.000 0 1.000 1", "note_on 0 64 64.000 0 1.000 1", "cc 0 66 127",
          "note_on 0 67 67.000 0 1.000 1", "note_off 0 67 0.000", "cc 0 66 0",
          "note_off 0 60 1.000", "note_off 0 64 1.000"}},
        {"a note played again under the pedal is not released by it",
         {{0xB0, 64, 127}, {0x90, 60, 64}, {0x80, 60, 0}, {0x90, 60, 64}, {0xB0, 64, 0}},
         {"cc 0 64 127", "note_on 0 60 60.000 0 1.000 1", "note_on 0 60 60.000 0 1.000 1",
          "cc 0 64 0"}},
    };
    for (const auto& c : cases) {
        Decoder d;
        d.send(c.messages);
        EXPECT_EQ(d.log.without_messages(), c.expected) << c.what;
    }
}

TEST(MidiDecode, PedalControllersAreStillControllerEvents) {
    Decoder d;
    d.send({{0xB0, 64, 100}, {0xB0, 64, 64}});
    EXPECT_EQ(d.port.events,
              (std::vector<std::pair<int, int>>{{64 << 16, 100 << 7}, {64 << 16, 64 << 7}}));
    EXPECT_TRUE(d.channel(0).is_sustain_on());
}

struct ParamCase {
    const char* what;
    std::vector<Message> messages;
    Strings reports;
    std::vector<std::pair<int, int>> events;
};

TEST(MidiDecode, RpnAndNrpnDataEntry) {
    // CC 6 sets the high 7 bits and CC 38 the low ones: 12 << 7 = 1536, then 1536 | 50 = 1586.
    // Selecting controllers are logged but produce no event. After 127/127 (16383) the selection
    // is back at RPN 0 with the default range, so the entered 9 is dropped and 2 << 7 = 256 is
    // reported. Unknown RPNs and NRPN 3000 report 0 whatever was entered.
    const std::vector<ParamCase> cases = {
        {"bend range 12.5",
         {{0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 6, 12}, {0xB0, 38, 50}},
         {"cc 0 101 0", "cc 0 100 0", "rpn 0 0 1536", "rpn 0 0 1586"},
         {{rpn_key, 1536}, {rpn_key, 1586}}},
        {"reset 16383",
         {{0xB0, 101, 0}, {0xB0, 6, 12}, {0xB0, 101, 127}, {0xB0, 100, 127}, {0xB0, 6, 9}},
         {"cc 0 101 0", "rpn 0 0 1536", "cc 0 101 127", "cc 0 100 127", "rpn 0 0 256"},
         {{rpn_key, 1536}, {rpn_key, 256}}},
        {"unknown RPN",
         {{0xB0, 101, 0}, {0xB0, 100, 5}, {0xB0, 6, 9}},
         {"cc 0 101 0", "cc 0 100 5", "rpn 0 5 0"},
         {{rpn_key | 5, 0}}},
        {"NRPN 5",
         {{0xB2, 99, 0}, {0xB2, 98, 5}, {0xB2, 6, 3}, {0xB2, 38, 7}},
         {"cc 2 99 0", "cc 2 98 5", "nrpn 2 5 384", "nrpn 2 5 391"},
         {{(99 << 16) | 5, 384}, {(99 << 16) | 5, 391}}},
        {"NRPN above 2047 is not stored",
         {{0xB0, 99, 3000 >> 7}, {0xB0, 98, 3000 & 127}, {0xB0, 6, 10}},
         {"cc 0 99 23", "cc 0 98 56", "nrpn 0 3000 0"},
         {{(99 << 16) | 3000, 0}}},
        {"controller value 127", {{0xB0, 7, 127}}, {"cc 0 7 127"}, {{7 << 16, 16256}}},
    };
    for (const auto& c : cases) {
        Decoder d;
        d.send(c.messages);
        EXPECT_EQ(d.log.without_messages(), c.reports) << c.what;
        EXPECT_EQ(d.port.events, c.events) << c.what;
    }
}

TEST(MidiDecode, RpnStateFollowsDataEntry) {
    Decoder d;
    d.send({{0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 6, 12}, {0xB0, 38, 50}});
    EXPECT_DOUBLE_EQ(d.channel(0).get_bend_range_semitones(), 12.5);
    EXPECT_DOUBLE_EQ(d.port.get_bend_range(0), 12.5);
    EXPECT_DOUBLE_EQ(d.port.get_bend_range(1), 2.0);
    // Full bend down follows the range just set on this channel; channel 1 kept its default of 2.
    d.send({{0xE0, 0, 0}});
    EXPECT_DOUBLE_EQ(d.channel(0).get_bend(), -12.5);

    d.send({{0xB0, 101, 127}, {0xB0, 100, 127}, {0xB0, 38, 0}});
    EXPECT_DOUBLE_EQ(d.channel(0).get_bend_range_semitones(), 2.0);
    EXPECT_DOUBLE_EQ(d.channel(0).get_tuning_semitones(), 0.0);
    EXPECT_EQ(d.channel(0).get_rpn_number(), 0);
}

TEST(MidiDecode, NrpnCompatibilityZeroExchangesSelectionRoles) {
    midi_test::ScopedConfigHome home;
    {
        sys::PersistentKeyList keys("Quarnix/Felinade", true);
        ASSERT_EQ(keys.write_value("NRPN Compatibility", "0"), 0);
    }
    Decoder standard;
    Decoder exchanged;
    exchanged.mgr.load_options({"Quarnix", "Felinade"});
    ASSERT_EQ(exchanged.mgr.use_options().nrpn_compatibility, 0);

    const std::vector<Message> rpn = {{0xB0, 101, 1}, {0xB0, 100, 0}};
    standard.send(rpn);
    exchanged.send(rpn);
    // By default CC 101 is the high half: 1 << 7 | 0 = 128. Exchanged, it is the low half, giving
    // 1.
    EXPECT_EQ(standard.channel(0).get_rpn_number(), 128);
    EXPECT_EQ(exchanged.channel(0).get_rpn_number(), 1);

    const std::vector<Message> nrpn = {{0xB0, 99, 1}, {0xB0, 98, 2}, {0xB0, 6, 1}};
    standard.send(nrpn);
    exchanged.send(nrpn);
    // The same swap for CC 99 = 1 and CC 98 = 2: 1 << 7 | 2 = 130 against 2 << 7 | 1 = 257. The
    // key's upper half stays 99 in both modes.
    EXPECT_EQ(standard.port.events.back().first, (99 << 16) | 130);
    EXPECT_EQ(exchanged.port.events.back().first, (99 << 16) | 257);
}

TEST(MidiDecode, BendRangeForEveryChannel) {
    Decoder d;
    d.port.set_bend_range(12.5f);
    for (int ch = 0; ch < 16; ++ch) {
        EXPECT_DOUBLE_EQ(d.port.get_bend_range(ch), 12.5);
    }
    d.port.set_bend_range(-1.0f);
    EXPECT_DOUBLE_EQ(d.port.get_bend_range(0), 127.0); // whole part masked to 7 bits
    // Channels run from 0 to 15; asking for one beyond them yields 0.
    EXPECT_EQ(d.port.get_bend_range(16), 0.0);
}

// A port that was never attached nor activated has no receiver to tell: it still decodes
// every message into the same controller events and channel selections as a bound port.
TEST(MidiDecode, UnboundPortDecodesSafely) {
    TestInPort unbound;
    Decoder bound;
    // Tries all 256 status values, those below 0x80 included. On a controller status the five
    // calls select an NRPN, enter both data halves and press sustain: 0xB0 & 127 = 48, so channel
    // 0 selects 48 << 7 | 3 = 6147.
    const auto sweep = [](TestInPort& port) {
        for (int status = 0; status < 256; ++status) {
            port.decode_message(0, status, 99, status & 127, 0.0f);
            port.decode_message(0, status, 98, 3, 0.0f);
            port.decode_message(0, status, 6, 99, 0.0f);
            port.decode_message(0, status, 38, 1, 0.0f);
            port.decode_message(0, status, 64, 127, 0.0f);
        }
    };
    sweep(unbound);
    sweep(bound.port);
    EXPECT_FALSE(bound.log.log.empty());
    // Without this check, two empty event lists would compare equal and prove nothing.
    ASSERT_FALSE(unbound.events.empty());
    EXPECT_EQ(unbound.events, bound.port.events);
    // A port that was never activated keeps its other settings at their unset values; what
    // the messages select and switch is the same.
    for (int ch = 0; ch < 16; ++ch) {
        const plugkit::MidiChannelState& a = unbound.use_channel_state(ch);
        const plugkit::MidiChannelState& b = bound.channel(ch);
        EXPECT_EQ(a.get_param_mode(), b.get_param_mode()) << ch;
        EXPECT_EQ(a.get_nrpn_number(), b.get_nrpn_number()) << ch;
        EXPECT_EQ(a.is_sustain_on(), b.is_sustain_on()) << ch;
    }
}

TEST(MidiDecode, ChannelStatesRoundTripAndDeactivateUnbinds) {
    Decoder d;
    d.send({{0xB3, 99, 1}, {0xB3, 98, 2}, {0xB3, 64, 127}, {0xC3, 9, 0}});
    // Neither write nor read is given a length, so the buffer has to be sized from get_size.
    std::vector<std::uint8_t> bytes(d.port.get_size());
    d.port.write(bytes.data());

    Decoder copy;
    copy.port.read(bytes.data());
    const auto& ch = copy.channel(3);
    EXPECT_EQ(ch.get_param_mode(), plugkit::MidiChannelState::param_mode_nrpn);
    EXPECT_EQ(ch.get_nrpn_number(), 130);
    EXPECT_EQ(ch.get_program(), 9);
    EXPECT_TRUE(ch.is_sustain_on());

    d.port.deactivate();
    // Deactivating sets the channel number to -1, which marks the state as no longer bound.
    EXPECT_EQ(d.channel(3).get_channel(), -1);
}

} // namespace
