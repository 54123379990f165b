// Hand-overs between threads; run under the thread sanitizer too.

#include "MidiTestSupport.h"

#include "basic/LockFreeRingFifo.h"
#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/vst2/midi/Vst2MidiOut.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(MidiThreads, RingKeepsEveryElementInOrder) {
    constexpr int count = 200000;
    basic::LockFreeRingFifo<int> ring(64);
    std::thread writer([&ring] {
        for (int i = 0; i < count; ++i) {
            while (!ring.push(i)) {
                std::this_thread::yield();
            }
        }
    });
    int expected = 0;
    int value = 0;
    while (expected < count) {
        if (ring.pop(value)) {
            ASSERT_EQ(value, expected);
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    writer.join();
    EXPECT_FALSE(ring.pop(value));
}

// Two threads echo NRPN sequences (number = writer, value = running count) while the audio
// thread switches buffers: every sequence arrives whole within one block, and each writer's
// in order.
class EchoChecker {
public:
    static constexpr int writers = 2;
    static constexpr int seq_len = 4;

    // Checks one delivered list; false at the first fault.
    bool check(const std::vector<plugkit::Vst2MidiEvent>& list) {
        if (list.size() % seq_len != 0) {
            return false;
        }
        for (std::size_t i = 0; i < list.size(); i += seq_len) {
            const int w = list[i + 1].midi_data[2];
            if (list[i].midi_data[1] != 99 || list[i + 1].midi_data[1] != 98 || w >= writers) {
                return false;
            }
            const int value = (list[i + 2].midi_data[2] << 7) | list[i + 3].midi_data[2];
            int& expected = next[static_cast<std::size_t>(w)];
            if (value != (expected & 16383)) {
                return false;
            }
            ++expected;
        }
        received += list.size();
        return true;
    }

    std::array<int, writers> next{};
    std::size_t received = 0;
};

TEST(MidiThreads, HostOutputTakesEchoesFromOtherThreads) {
    constexpr int sequences = 20000;
    constexpr int writers = EchoChecker::writers;
    midi_test::HostStandIn host;
    plugkit::Vst2MidiOut port;
    port.set_plugin(&host);
    port.activate();
    port.start();

    std::atomic<int> writers_done{0};
    std::atomic<bool> give_up{false};
    std::array<std::thread, writers> writer_threads;
    for (int w = 0; w < writers; ++w) {
        writer_threads[static_cast<std::size_t>(w)] = std::thread([&, w] {
            for (int n = 0; n < sequences && !give_up.load(); ++n) {
                while (port.nrpn_change(0, w, n & 16383) == 0 && !give_up.load()) {
                    std::this_thread::yield();
                }
            }
            writers_done.fetch_add(1);
        });
    }

    EchoChecker checker;
    const std::size_t total = std::size_t{writers} * sequences * EchoChecker::seq_len;
    bool ok = true;
    while (ok && checker.received < total) {
        const bool all_written = writers_done.load() == writers;
        port.begin_block();
        for (const auto& list : host.deliveries) {
            ok = ok && checker.check(list);
        }
        host.deliveries.clear();
        // Everything was queued before this block began, so it must have been handed over.
        ok = ok && !(all_written && checker.received < total);
        std::this_thread::yield();
    }
    give_up.store(true);
    for (auto& t : writer_threads) {
        t.join();
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(checker.next, (std::array<int, writers>{sequences, sequences}));
}

// The editor's thread sets learn targets, forgets and binds while the audio thread applies
// controller events: every lookup finds a valid target or none, and once the editor stops,
// the last learned key drives the last target.
TEST(MidiThreads, LearnWhileTheEditorBinds) {
    midi_test::ScopedConfigHome home;
    midi_test::LogReceiver receiver;
    midi_test::StubDsp dsp;
    midi_test::StubCmd cmd;
    plugkit::MidiMgr mgr;
    mgr.setup(&receiver, &dsp, nullptr, &cmd);
    mgr.reset_control_map();
    mgr.set_autobind_mode(true);

    constexpr int rounds = 300;
    std::atomic<bool> done{false};
    std::thread editor([&] {
        for (int n = 0; n < rounds; ++n) {
            mgr.set_learn_target(n % dsp.get_nbr_param());
            mgr.unbind((n + 1) % dsp.get_nbr_param());
            mgr.bind((n + 2) % dsp.get_nbr_param(), 99, n % 64);
            std::this_thread::yield();
        }
        mgr.set_learn_target(4);
        done.store(true);
    });
    bool valid = true;
    int n = 0;
    while (!done.load()) {
        const std::int32_t key = plugkit::midi_key::make(n % 120, 0);
        mgr.apply_controller_event(key, n & 16383);
        int target = 0;
        float normalized = 0.0f;
        mgr.lookup(key, 100, target, normalized);
        valid = valid && target >= -1 && target < dsp.get_nbr_param();
        ++n;
    }
    editor.join();
    EXPECT_TRUE(valid);
    const std::int32_t last = plugkit::midi_key::make(3, 0);
    mgr.apply_controller_event(last, 16383);
    EXPECT_EQ(mgr.get_last_learned().target, 4);
    EXPECT_EQ(mgr.get_control_map().at(last), 4);
}

// An output port that notes a block begun or ended while it was being swapped out.
class SwappedPort : public midi_test::PacketRecorder {
public:
    void begin_block() override { check(); }
    void end_block() override { check(); }
    std::atomic<bool> changing{false};
    std::atomic<int> faults{0};
    std::atomic<int> blocks{0};

private:
    void check() {
        blocks.fetch_add(1);
        if (changing.load()) {
            faults.fetch_add(1);
        }
    }
};

// The editor's thread swaps the output port while the audio thread runs blocks: no block
// touches a port during a change.
TEST(MidiThreads, PortChangesKeepTheAudioThreadAway) {
    midi_test::LogReceiver receiver;
    midi_test::StubDsp dsp;
    plugkit::MidiMgr mgr;
    mgr.setup(&receiver, &dsp, nullptr, nullptr);
    std::array<SwappedPort, 2> ports;
    mgr.set_output_port(&ports[0]);

    std::atomic<bool> done{false};
    std::thread audio([&] {
        while (!done.load()) {
            mgr.begin_block();
            mgr.control_change(0, 7, 1);
            mgr.end_block();
        }
    });
    // The changes begin once the audio thread runs blocks, and go on until it ran a good
    // number of them meanwhile (a loaded machine may start it late).
    while (ports[0].blocks.load() == 0) {
        std::this_thread::yield();
    }
    constexpr int changes = 200;
    constexpr int blocks = 1000;
    for (int n = 0; n < changes || ports[0].blocks.load() + ports[1].blocks.load() < blocks; ++n) {
        SwappedPort& old_port = ports[static_cast<std::size_t>(n % 2)];
        SwappedPort& new_port = ports[static_cast<std::size_t>((n + 1) % 2)];
        mgr.change_ports([&] {
            old_port.changing.store(true);
            new_port.changing.store(true);
            std::this_thread::yield();
            mgr.set_output_port(&new_port);
            new_port.changing.store(false);
            old_port.changing.store(false);
            return 0;
        });
    }
    done.store(true);
    audio.join();
    EXPECT_EQ(ports[0].faults.load() + ports[1].faults.load(), 0);
    EXPECT_GE(ports[0].blocks.load() + ports[1].blocks.load(), blocks);
}

} // namespace
