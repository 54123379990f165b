// The LV2 adapter in process, built from the same sources as the bundle's DSP binary, so that
// the test sees every allocation it makes: run() is hard real-time capable.
#include "felinade/lv2/FelinadeLv2Recipe.h"
#include "plugkit/lv2/Lv2AtomReader.h"
#include "tests/e2e/E2eEnvironment.h"
#include "tests/lv2/Lv2TestLayout.h"
#include "tests/lv2/UridTable.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PageEnd.h"

#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>
#include <lv2/worker/worker.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double rate = 44100.0;
constexpr std::uint32_t block = 256;
using lv2test::control_port;
using lv2test::first_control;
using lv2test::nbr_controls;
using lv2test::notify_port;

using lv2test::UridTable;

// One plug-in through its descriptor, as a host loads it: audio and control ports connected,
// the atom ports left to each test. schedule: the host's worker, or null for none.
struct PluginRig {
    explicit PluginRig(const LV2_Worker_Schedule* schedule = nullptr)
        : schedule_feature{LV2_WORKER__schedule, const_cast<LV2_Worker_Schedule*>(schedule)} {
        e2e::set_config_home(FELINADE_LV2_RUN_WORK_DIR); // no developer's settings
        const LV2_Feature* const features[] = {
            &map_feature, schedule != nullptr ? &schedule_feature : nullptr, nullptr};
        plugin = descriptor->instantiate(descriptor, rate, "/nowhere/", features);
        if (plugin == nullptr) {
            return;
        }
        for (std::uint32_t i = 0; i < 4; ++i) {
            descriptor->connect_port(plugin, i, i < 2 ? in.data() : out.data());
        }
        for (std::uint32_t i = 0; i < nbr_controls; ++i) {
            descriptor->connect_port(plugin, first_control + i, &controls[i]);
        }
    }
    ~PluginRig() {
        if (plugin != nullptr) {
            descriptor->cleanup(plugin);
        }
    }
    PluginRig(const PluginRig&) = delete;
    PluginRig& operator=(const PluginRig&) = delete;

    void run() { descriptor->run(plugin, block); }

    UridTable urids;
    LV2_Feature map_feature{LV2_URID__map, &urids.map};
    LV2_Feature schedule_feature;
    const LV2_Descriptor* descriptor =
        plugkit::Lv2Entry<felinade::FelinadeDsp, felinade::lv2_recipe>::get_descriptor();
    LV2_Handle plugin = nullptr;
    std::vector<float> in = std::vector<float>(block, 0.0f);
    std::vector<float> out = std::vector<float>(block, 0.0f);
    std::array<float, nbr_controls> controls = {120.0f, 30.0f, 100.0f, 0.0f, 100.0f, 60.0f};
};

TEST(Lv2RunTest, RunNeverAllocatesWhateverTheBlockCarries) {
    e2e::set_local_hour(9);
    PluginRig rig;
    ASSERT_NE(rig.plugin, nullptr);
    UridTable& urids = rig.urids;
    std::array<float, nbr_controls>& controls = rig.controls;
    std::fill(rig.in.begin(), rig.in.end(), 0.25f);
    alignas(8) std::array<std::uint8_t, 4096> atom_in{};
    alignas(8) std::array<std::uint8_t, 4096> atom_out{};
    rig.descriptor->connect_port(rig.plugin, control_port, atom_in.data());
    rig.descriptor->connect_port(rig.plugin, notify_port, atom_out.data());
    rig.descriptor->activate(rig.plugin);

    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &urids.map);
    const LV2_URID midi = urids.map.map(&urids, LV2_MIDI__MidiEvent);
    const LV2_URID position = urids.map.map(&urids, LV2_TIME__Position);
    const LV2_URID bpm = urids.map.map(&urids, LV2_TIME__beatsPerMinute);
    const LV2_URID patch_get = urids.map.map(&urids, LV2_PATCH__Get);
    const auto run = [&](int n) {
        // Every block: an NRPN, a tempo, a patch:Get and a moved port.
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_set_buffer(&forge, atom_in.data(), atom_in.size());
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        const std::uint8_t nrpn[][3] = {{0xB0, 99, 0}, {0xB0, 98, 5}, {0xB0, 6, 64}, {0xB0, 38, 0}};
        for (const auto& message : nrpn) {
            lv2_atom_forge_frame_time(&forge, 10);
            lv2_atom_forge_atom(&forge, 3, midi);
            lv2_atom_forge_write(&forge, message, 3);
        }
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, 20);
        lv2_atom_forge_object(&forge, &object, 0, position);
        lv2_atom_forge_key(&forge, bpm);
        lv2_atom_forge_float(&forge, 100.0f + static_cast<float>(n));
        lv2_atom_forge_pop(&forge, &object);
        lv2_atom_forge_frame_time(&forge, 30);
        lv2_atom_forge_object(&forge, &object, 0, patch_get);
        lv2_atom_forge_pop(&forge, &object);
        lv2_atom_forge_pop(&forge, &sequence);
        auto* out = reinterpret_cast<LV2_Atom_Sequence*>(atom_out.data());
        out->atom.size = static_cast<std::uint32_t>(atom_out.size() - sizeof(LV2_Atom));
        controls[2] = static_cast<float>(n % 100);
        rig.run();
    };
    for (int n = 0; n < 20; ++n) {
        run(n); // the effect's first patterns and voices
    }
    const test_support::AllocationCounter counter;
    for (int n = 20; n < 400; ++n) {
        run(n);
    }
    EXPECT_EQ(counter.get_count(), 0u);
    rig.descriptor->deactivate(rig.plugin);
}

// ---------------------------------------------------------------- hostile atoms

// A sequence atom (header and body) of one event whose body is the given bytes, cut to
// `keep` bytes of the whole.
std::vector<std::uint8_t> cut_sequence(const std::vector<std::uint8_t>& event_body,
                                       std::uint32_t sequence_type, std::size_t keep) {
    const std::size_t event_start = sizeof(LV2_Atom_Sequence) + sizeof(std::int64_t);
    std::vector<std::uint8_t> bytes(std::min(event_start + event_body.size(), keep));
    if (bytes.size() > event_start) {
        std::memcpy(bytes.data() + event_start, event_body.data(), bytes.size() - event_start);
    }
    LV2_Atom_Sequence header{};
    header.atom = {static_cast<std::uint32_t>(bytes.size() - sizeof(LV2_Atom)), sequence_type};
    std::memcpy(bytes.data(), &header, sizeof(header));
    return bytes;
}

TEST(Lv2RunTest, MalformedEventsAtAPageEndAreSkippedNeverReadPast) {
    PluginRig rig;
    ASSERT_NE(rig.plugin, nullptr);
    UridTable& urids = rig.urids;
    alignas(8) std::array<std::uint8_t, 4096> atom_out{};
    rig.descriptor->connect_port(rig.plugin, notify_port, atom_out.data());

    // A time:Position with a bar and a tempo; the tempo's property last.
    std::vector<std::uint8_t> position(256);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &urids.map);
    lv2_atom_forge_set_buffer(&forge, position.data(), position.size());
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, urids.map.map(&urids, LV2_TIME__Position));
    lv2_atom_forge_key(&forge, urids.map.map(&urids, LV2_TIME__bar));
    lv2_atom_forge_long(&forge, 3);
    lv2_atom_forge_key(&forge, urids.map.map(&urids, LV2_TIME__beatsPerMinute));
    lv2_atom_forge_float(&forge, 100.0f);
    lv2_atom_forge_pop(&forge, &frame);
    position.resize(lv2_atom_total_size(reinterpret_cast<const LV2_Atom*>(position.data())));
    // The same object announcing a body longer than what follows it.
    // The same object announcing a body longer than what follows it.
    std::vector<std::uint8_t> long_object = position;
    reinterpret_cast<LV2_Atom*>(long_object.data())->size += 64;
    // The object ending (by its own size) inside the tempo's property: its header, its value.
    const auto cut_object = [&](std::size_t cut) {
        std::vector<std::uint8_t> bytes(position.begin(), position.end() - cut);
        reinterpret_cast<LV2_Atom*>(bytes.data())->size =
            static_cast<std::uint32_t>(bytes.size() - sizeof(LV2_Atom));
        return bytes;
    };
    constexpr std::size_t float_with_pad = 8;
    constexpr std::size_t half_a_property_header = 8;
    // An object whose body cannot even hold the object header (id and otype).
    const LV2_Atom short_object{0, urids.get(LV2_ATOM__Object)};
    std::vector<std::uint8_t> short_bytes(sizeof(short_object));
    std::memcpy(short_bytes.data(), &short_object, sizeof(short_object));

    // Every case ends at the page's end with its start 8-byte aligned, as hosts align atoms.
    const std::uint32_t sequence = urids.get(LV2_ATOM__Sequence);
    const std::size_t event_start = sizeof(LV2_Atom_Sequence);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"an event header cut after its time", cut_sequence(position, sequence, event_start + 8)},
        {"a time:Position cut inside its tempo's value",
         cut_sequence(cut_object(float_with_pad), sequence, 4096)},
        {"a time:Position cut inside its tempo's property header",
         cut_sequence(cut_object(float_with_pad + half_a_property_header), sequence, 4096)},
        {"an object longer than its event", cut_sequence(long_object, sequence, 4096)},
        {"an object shorter than its body", cut_sequence(short_bytes, sequence, 4096)},
    };
    test_support::PageEnd page;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.descriptor->connect_port(rig.plugin, control_port, page.place(c.bytes));
        auto* notify = reinterpret_cast<LV2_Atom_Sequence*>(atom_out.data());
        notify->atom.size = static_cast<std::uint32_t>(atom_out.size() - sizeof(LV2_Atom));
        rig.run(); // a read past the page would end the test here
    }
}

// The notify output after a patch:Get holds whole events only, whatever room the host gives.
TEST(Lv2RunTest, TheNotifyOutputEndsOnAWholeEventWhateverItsRoom) {
    PluginRig rig;
    ASSERT_NE(rig.plugin, nullptr);
    alignas(8) std::array<std::uint8_t, 1024> atom_in{};
    alignas(8) std::array<std::uint8_t, 1024> atom_out{};
    rig.descriptor->connect_port(rig.plugin, control_port, atom_in.data());
    rig.descriptor->connect_port(rig.plugin, notify_port, atom_out.data());
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &rig.urids.map);
    const LV2_URID patch_get = rig.urids.get(LV2_PATCH__Get);
    for (std::uint32_t room = 0; room <= 400; ++room) {
        SCOPED_TRACE(room);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_set_buffer(&forge, atom_in.data(), atom_in.size());
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &object, 0, patch_get);
        lv2_atom_forge_pop(&forge, &object);
        lv2_atom_forge_pop(&forge, &sequence);
        auto* notify = reinterpret_cast<LV2_Atom_Sequence*>(atom_out.data());
        notify->atom.size = room;
        rig.run();
        if (room < sizeof(LV2_Atom_Sequence_Body)) {
            continue;
        }
        std::size_t end = sizeof(LV2_Atom_Sequence_Body);
        plugkit::lv2_atom_reader::for_each_event(*notify, [&](const LV2_Atom_Event& event) {
            end += sizeof(LV2_Atom_Event) + lv2_atom_pad_size(event.body.size);
        });
        EXPECT_EQ(end, notify->atom.size) << "something dangles after the last whole event";
        EXPECT_LE(notify->atom.size, room);
    }
}

// With a host worker the background jobs run there: run asks for a pass about every 50 ms of
// audio, and not again while one is on its way.
TEST(Lv2RunTest, WithAHostWorkerRunAsksForTheJobsAboutEvery50Ms) {
    struct Requests {
        std::vector<std::vector<std::uint8_t>> list;
    } requests;
    const LV2_Worker_Schedule schedule{
        &requests, [](LV2_Worker_Schedule_Handle handle, std::uint32_t size, const void* data) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            static_cast<Requests*>(handle)->list.emplace_back(bytes, bytes + size);
            return LV2_WORKER_SUCCESS;
        }};
    PluginRig rig(&schedule);
    ASSERT_NE(rig.plugin, nullptr);
    const auto* worker = static_cast<const LV2_Worker_Interface*>(
        rig.descriptor->extension_data(LV2_WORKER__interface));
    ASSERT_NE(worker, nullptr);
    const auto run_for = [&](double seconds) {
        for (double done = 0.0; done < seconds; done += block / rate) {
            rig.run();
        }
    };
    run_for(0.045);
    EXPECT_TRUE(requests.list.empty()) << "not before 50 ms";
    run_for(0.01);
    ASSERT_EQ(requests.list.size(), 1u);
    run_for(0.5);
    EXPECT_EQ(requests.list.size(), 1u) << "none while the pass is on its way";

    // The host's worker runs the pass; the next one is asked for once 50 ms have passed again.
    const auto respond = [](LV2_Worker_Respond_Handle, std::uint32_t, const void*) {
        return LV2_WORKER_SUCCESS;
    };
    const std::vector<std::uint8_t> request = requests.list.front();
    EXPECT_EQ(worker->work(rig.plugin, respond, nullptr, static_cast<std::uint32_t>(request.size()),
                           request.data()),
              LV2_WORKER_SUCCESS);
    run_for(0.045);
    EXPECT_EQ(requests.list.size(), 1u);
    run_for(0.01);
    EXPECT_EQ(requests.list.size(), 2u);
}

} // namespace
