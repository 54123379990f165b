#include "MidiTestSupport.h"

#include "basic/LockFreeRingFifo.h"
#include "plugkit/midi/MidiInQueueMixin.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/vst2/midi/Vst2MidiIn.h"
#include "plugkit/vst2/midi/Vst2MidiOut.h"
#include "sys/PersistentKeyList.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using plugkit::MidiPacket;
using Packets = std::vector<MidiPacket>;

// A manager with NRPN i bound to parameter i, as after the effect's init.
struct Manager {
    midi_test::LogReceiver receiver;
    midi_test::StubDsp dsp;
    midi_test::StubCmd cmd;
    plugkit::MidiMgr mgr;

    Manager() {
        mgr.setup(&receiver, &dsp, nullptr, &cmd);
        mgr.reset_control_map();
    }
};

struct EncodeCase {
    const char* what;
    // Takes the shared base class, so the same call can be run on two recorders whose managers
    // differ only in the option.
    std::function<int(plugkit::MidiOut4BPacketMixin&)> call;
    int result;
    Packets standard;  // "NRPN Compatibility" 1
    Packets exchanged; // "NRPN Compatibility" 0
};

TEST(MidiPorts, PacketEncoding) {
    const Packets program = {{0xB3, 0, 1, 0}, {0xB3, 32, 0, 0}, {0xC3, 2, 0, 0}};
    // Numbers and values are split into 7-bit halves, high half first: 300 = 2 * 128 + 44 and 256
    // = 2 * 128 + 0. With the option at 0 the two select controllers trade places while the halves
    // keep their order, so 98 carries 2 and 99 carries 44. Channels are masked to 4 bits and data
    // to 7: 17 becomes 1, 200 becomes 72 and 300 becomes 44.
    const std::vector<EncodeCase> cases = {
        {"program 130 on channel 3", [](auto& p) { return p.program_change(3, 130); }, 1, program,
         program},
        {"RPN 0 = 256",
         [](auto& p) { return p.rpn_change(0, 0, 256); },
         1,
         {{0xB0, 101, 0, 0}, {0xB0, 100, 0, 0}, {0xB0, 6, 2, 0}, {0xB0, 38, 0, 0}},
         {{0xB0, 100, 0, 0}, {0xB0, 101, 0, 0}, {0xB0, 6, 2, 0}, {0xB0, 38, 0, 0}}},
        {"NRPN 300 = 16383",
         [](auto& p) { return p.nrpn_change(1, 300, 16383); },
         1,
         {{0xB1, 99, 2, 0}, {0xB1, 98, 44, 0}, {0xB1, 6, 127, 0}, {0xB1, 38, 127, 0}},
         {{0xB1, 98, 2, 0}, {0xB1, 99, 44, 0}, {0xB1, 6, 127, 0}, {0xB1, 38, 127, 0}}},
        {"channel message",
         [](auto& p) { return p.channel_message(2, 9, 60, 100); },
         1,
         {{0x92, 60, 100, 0}},
         {{0x92, 60, 100, 0}}},
        {"channel and data masked",
         [](auto& p) { return p.channel_message(17, 11, 200, 300); },
         1,
         {{0xB1, 72, 44, 0}},
         {{0xB1, 72, 44, 0}}},
        {"single byte",
         [](auto& p) { return p.single_byte_message(0xF8); },
         1,
         {{0xF8, 0, 0, 0}},
         {{0xF8, 0, 0, 0}}},
        {"three bytes",
         [](auto& p) { return p.three_byte_message(0x80, 60, 0); },
         1,
         {{0x80, 60, 0, 0}},
         {{0x80, 60, 0, 0}}},
        {"notes are not sent",
         [](auto& p) { return p.note_on(0, 60, 60.0f, 0, 1.0f, 1); },
         0,
         {},
         {}},
        {"plain controllers are not sent",
         [](auto& p) { return p.control_change(0, 7, 1); },
         0,
         {},
         {}},
    };
    midi_test::ScopedConfigHome home;
    sys::PersistentKeyList("Quarnix/Felinade", true).write_value("NRPN Compatibility", "0");
    for (const auto& c : cases) {
        Manager standard;
        Manager exchanged;
        // Only this manager loads the stored "0". The other one never loads options and so keeps
        // the default of 1.
        exchanged.mgr.load_options({"Quarnix", "Felinade"});
        midi_test::PacketRecorder a;
        midi_test::PacketRecorder b;
        a.attach(standard.mgr);
        b.attach(exchanged.mgr);
        EXPECT_EQ(c.call(a), c.result) << c.what;
        EXPECT_EQ(c.call(b), c.result) << c.what;
        EXPECT_EQ(a.packets, c.standard) << c.what;
        EXPECT_EQ(b.packets, c.exchanged) << c.what;
    }
}

TEST(MidiPorts, EverySequencePacketIsTriedEvenAfterARefusal) {
    midi_test::PacketRecorder out;
    // A program change takes three packets. With room for two the third is refused and the call
    // returns 0, but the first two stay recorded.
    out.room = 2;
    EXPECT_EQ(out.program_change(0, 5), 0);
    EXPECT_EQ(out.packets.size(), 2u);
}

// A host input fed like effProcessEvents feeds it.
struct HostInput {
    // Declared before the port, so the manager and its stubs still exist while the port is
    // destroyed. The constructor leaves start() to the tests, because one of them checks the state
    // before it.
    Manager m;
    plugkit::Vst2MidiIn port;

    HostInput() {
        port.attach(m.mgr);
        port.activate();
        m.receiver.log_frame_offset = true;
    }
};

TEST(MidiPorts, HostInputIgnoresEventsUntilStarted) {
    HostInput in;
    midi_test::HostEventList<4> events;
    events.add(0x90, 60, 100);
    // Controllers 99 and 98 select NRPN 0 * 128 + 1 = 1, and data entry 64 then gives 64 << 7 =
    // 8192 for parameter 1.
    events.add(0xB0, 99, 0);
    events.add(0xB0, 98, 1);
    events.add(0xB0, 6, 64);
    in.port.process_events(&events.head);
    EXPECT_TRUE(in.m.receiver.log.empty());
    EXPECT_TRUE(in.m.cmd.sets.empty());
    // Events that arrive early must not reach the channel state either, or a note would count as
    // sounding without having been played.
    EXPECT_FALSE(in.port.use_channel_state(0).is_sounding(60));

    ASSERT_EQ(in.port.start(), 0);
    in.port.process_events(&events.head);
    EXPECT_TRUE(in.port.use_channel_state(0).is_sounding(60));
    ASSERT_EQ(in.m.cmd.sets.size(), 1u);
    EXPECT_EQ(in.m.cmd.sets[0].index, 1);
    EXPECT_FLOAT_EQ(in.m.cmd.sets[0].value, 8192.0f / 16383.0f);

    in.port.stop();
    in.port.process_events(&events.head);
    EXPECT_EQ(in.m.cmd.sets.size(), 1u);
}

TEST(MidiPorts, HostInputDecodesMidiEventsInOrder) {
    HostInput in;
    in.port.start();
    midi_test::HostEventList<4> events;
    // The last argument detunes the note in cents, so note 60 with -50 is reported at pitch 59.5.
    // For each event the log holds the frame offset, then the note call, then the raw message.
    events.add(0x90, 60, 64, 12, -50);
    events.add(0x90, 61, 64, 20, 0, 6); // a SysEx event: skipped
    events.add(0x80, 60, 0, 31);
    events.head.num_events += 1; // a null entry: skipped
    in.port.process_events(&events.head);
    const std::vector<std::string> expected = {
        "offset 12", "note_on 0 60 59.500 0 1.000 1", "msg 0 9 60 64",
        "offset 31", "note_off 0 60 0.000",           "msg 0 8 60 0"};
    EXPECT_EQ(in.m.receiver.log, expected);

    // A null list and a negative count are both treated as no events, so the log does not grow.
    in.port.process_events(nullptr);
    events.head.num_events = -5;
    in.port.process_events(&events.head);
    EXPECT_EQ(in.m.receiver.log.size(), expected.size());
}

// A host output whose delivered lists the stand-in host copies.
struct HostOutput {
    Manager m;
    midi_test::HostStandIn host;
    plugkit::Vst2MidiOut port;

    HostOutput() {
        port.attach(m.mgr);
        port.set_plugin(&host);
        port.activate();
    }
};

// Spreads i over the two data bytes, so each packet in a test is distinct and its order can be
// checked: 1023 gives 127 and 7.
MidiPacket numbered(int i) {
    return {0xB0, static_cast<std::uint8_t>(i & 127), static_cast<std::uint8_t>((i >> 7) & 127), 0};
}

TEST(MidiPorts, HostOutputDeliversAtMost1024PerBlock) {
    HostOutput out;
    out.port.start();
    for (int i = 0; i < 1024; ++i) {
        ASSERT_EQ(out.port.send_packet(numbered(i)), 1);
    }
    // The queue is full at 1024, so the next packet is refused and the ones already waiting are
    // kept. Nothing reaches the host before begin_block().
    EXPECT_EQ(out.port.send_packet(numbered(1024)), 0);
    EXPECT_TRUE(out.host.deliveries.empty());

    out.port.begin_block();
    ASSERT_EQ(out.host.deliveries.size(), 1u);
    const auto& events = out.host.deliveries[0];
    ASSERT_EQ(events.size(), 1024u);
    for (int i = 0; i < 1024; ++i) {
        const auto& e = events[static_cast<std::size_t>(i)];
        const MidiPacket expected = numbered(i);
        EXPECT_EQ(e.type, 1);
        EXPECT_EQ(e.byte_size, 32);
        EXPECT_EQ(e.delta_frames, 0);
        EXPECT_EQ(e.midi_data[0], expected.status);
        EXPECT_EQ(e.midi_data[1], expected.data1);
        EXPECT_EQ(e.midi_data[2], expected.data2);
    }

    out.port.begin_block(); // nothing new: nothing handed over
    EXPECT_EQ(out.host.deliveries.size(), 1u);
    // The delivery emptied the queue, so there is room again and the next list holds only the new
    // packet.
    EXPECT_EQ(out.port.send_packet(numbered(7)), 1);
    out.port.begin_block();
    ASSERT_EQ(out.host.deliveries.size(), 2u);
    EXPECT_EQ(out.host.deliveries[1].size(), 1u);
}

TEST(MidiPorts, HostOutputKeepsEventsWhileNotStarted) {
    HostOutput out;
    // The three packets of the program change are queued although the port is not started.
    // begin_block() leaves them there until start() has been called.
    out.port.program_change(0, 1);
    out.port.begin_block();
    EXPECT_TRUE(out.host.deliveries.empty());
    out.port.start();
    out.port.begin_block();
    ASSERT_EQ(out.host.deliveries.size(), 1u);
    EXPECT_EQ(out.host.deliveries[0].size(), 3u);
}

TEST(MidiPorts, HostOutputDropsASequenceThatDoesNotFitWhole) {
    HostOutput out;
    out.port.start();
    // Leaves two free places. An NRPN change needs four and a program change three, so both are
    // refused without queueing a part of them, while a single message still fits: 1022 + 1 = 1023.
    for (int i = 0; i < 1022; ++i) {
        out.port.send_packet(numbered(i));
    }
    EXPECT_EQ(out.port.nrpn_change(0, 1, 2), 0);
    EXPECT_EQ(out.port.program_change(0, 1), 0);
    EXPECT_EQ(out.port.channel_message(0, 9, 1, 1), 1);
    out.port.begin_block();
    ASSERT_EQ(out.host.deliveries.size(), 1u);
    EXPECT_EQ(out.host.deliveries[0].size(), 1023u);
}

// A device input whose ring the test fills as the device thread would.
class QueuedInPort : public plugkit::MidiInQueueMixin {
public:
    QueuedInPort() : MidiInQueueMixin(default_queue_size) {}
    // There is no device to open or close, so both calls just report success.
    int start() override { return 0; }
    int stop() override { return 0; }
};

TEST(MidiPorts, DeviceInputDecodes3999Of4000EventsAtTheNextBlock) {
    Manager m;
    QueuedInPort port;
    port.attach(m.mgr);
    port.activate();
    int pushed = 0;
    for (int i = 0; i < 4000; ++i) {
        // NRPN 1 data entry: every event reaches the command path.
        pushed += port.push_event({0xB0, 6, i & 127, i}) ? 1 : 0;
    }
    EXPECT_EQ(pushed, 3999);
    // The selection is made after the events were pushed and still applies to all of them, because
    // a push only stores an event and decoding waits for begin_block().
    port.use_channel_state(0).select_nrpn_lsb(1);
    EXPECT_TRUE(m.cmd.sets.empty());
    port.begin_block();
    EXPECT_EQ(m.cmd.sets.size(), 3999u);
    // The first block emptied the ring, so a second one must not decode anything again.
    port.begin_block();
    EXPECT_EQ(m.cmd.sets.size(), 3999u);
}

TEST(MidiPorts, RingKeepsOrderAndOneSlotFree) {
    // One slot stays unused so that a full ring can be told from an empty one: 4 slots hold 3
    // values.
    basic::LockFreeRingFifo<int> ring(4);
    EXPECT_EQ(ring.get_capacity(), 3);
    int value = -1;
    EXPECT_FALSE(ring.pop(value));
    for (int round = 0; round < 3; ++round) { // wraps around the slots
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(ring.push(round * 10 + i));
        }
        // A push into a full ring must fail without overwriting a stored value, which the pops
        // below confirm.
        EXPECT_FALSE(ring.push(99));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(ring.pop(value));
            EXPECT_EQ(value, round * 10 + i);
        }
        EXPECT_TRUE(ring.empty());
    }
    EXPECT_EQ(value, 22);
    // A single slot would leave a capacity of 0, so the constructor refuses it.
    EXPECT_THROW(basic::LockFreeRingFifo<int>(1), std::runtime_error);
}

} // namespace
