// The LV2 plug-in through lilv, beside the VST 2 module in the same process: the same
// effect must give the same samples, values and state through both formats.
#include "tests/e2e/ModuleFixture.h"
#include "tests/lv2/LilvHost.h"

#include "host/vst2host/MidiEventList.h"

#include <lv2/atom/atom.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <thread>

namespace {

using lv2test::Lv2Instance;

// Noise samples fall between -0.5 and 0.5, half of full scale on either side.
constexpr float noise_peak = 0.5f;
constexpr int nuclear_power_nrpn = 3;
// Index of the block that the NRPN arrives before. With 512-frame blocks it takes effect at frame
// 1024, after two blocks rendered with the starting settings.
constexpr int midi_block = 2;

// The host is built on first use and then shared by the tests of this process, so URIDs mapped in
// one place can be compared with those reported by another instance.
lv2test::LilvHost& use_host() {
    static lv2test::LilvHost host(FELINADE_LV2_BUNDLE);
    return host;
}

// One parameter as both formats take it: the port's natural value and the same value as the
// text a VST 2 host would type.
struct Setting {
    const char* symbol;
    const char* vst2_name;
    // For the switch the two spellings differ only in case: "Oui" is 0 and "OUI" is 1, as the last
    // test reads them back, so port value 0 pairs with the text "Oui".
    float port_value;
    const char* text;
};

constexpr Setting settings[] = {
    {"tempo", "Tempo", 133.0f, "133"},       {"bof", "Bof", 35.0f, "35"},
    {"gauloises", "Gauloises", 70.0f, "70"}, {"nuclear_power", "Nuclear Power", 0.0f, "Oui"},
    {"oignons", "Oignons", 65.0f, "65"},     {"vin_rouge", "Vin Rouge", 60.0f, "60"},
};

// Applied before block `block`: Vin Rouge moves to 20 %.
constexpr Setting moved_setting{"vin_rouge", "Vin Rouge", 20.0f, "20"};

void apply_settings(Lv2Instance& lv2) {
    for (const Setting& s : settings) {
        lv2.set_control(s.symbol, s.port_value);
    }
}

// ASSERT_TRUE needs a function returning void, and it leaves only this function. A refused text
// marks the test as failed, but the caller still goes on to its next line.
void apply_settings(vst2host::HostedEffect& vst2) {
    for (const Setting& s : settings) {
        ASSERT_TRUE(vst2.string_to_parameter(vst2.find_param(s.vst2_name), s.text)) << s.text;
    }
}

using BlockHook = std::function<void(int block)>;

// Deterministic white noise into the plug-in in blocks, the same as the VST 2 renders.
template <class Process>
e2e::Rendered render(int frames, int block, bool in_place, const BlockHook& before_block,
                     Process&& process) {
    // The generator is seeded anew on each call, so two renders of the same length get the same
    // noise. Left and right are drawn in turn, frame by frame, which keeps the noise independent
    // of the block size.
    std::minstd_rand random(1);
    std::uniform_real_distribution<float> noise(-noise_peak, noise_peak);
    std::vector<float> in_left(static_cast<std::size_t>(block));
    std::vector<float> in_right(static_cast<std::size_t>(block));
    e2e::Rendered out;
    out.left.resize(static_cast<std::size_t>(frames));
    out.right.resize(static_cast<std::size_t>(frames));
    for (int done = 0, index = 0; done < frames; ++index) {
        // The last block holds what is left: 17640 frames in blocks of 512 make 34 full blocks and
        // one of 232. The plug-in must therefore accept fewer frames than the block size announced
        // to it.
        const int n = std::min(block, frames - done);
        for (int i = 0; i < n; ++i) {
            in_left[static_cast<std::size_t>(i)] = noise(random);
            in_right[static_cast<std::size_t>(i)] = noise(random);
        }
        // The hook runs between drawing the noise and processing it, so what it sends or sets
        // applies to block `index`. It is given the number of the block, not of the frame,
        // starting at 0.
        before_block(index);
        float* left = out.left.data() + done;
        float* right = out.right.data() + done;
        // In place, the noise is copied into the output first and the same pointers are passed as
        // input and output. An effect that wrote a sample before reading the input there would
        // give a different result from the separate buffers used below.
        if (in_place) {
            std::copy_n(in_left.begin(), n, left);
            std::copy_n(in_right.begin(), n, right);
            process(left, right, left, right, n);
        } else {
            process(in_left.data(), in_right.data(), left, right, n);
        }
        done += n;
    }
    return out;
}

e2e::Rendered render_lv2(Lv2Instance& lv2, int frames, int block, bool in_place,
                         const BlockHook& before_block) {
    return render(frames, block, in_place, before_block,
                  [&lv2](const float* il, const float* ir, float* ol, float* orr, int n) {
                      lv2.run(il, ir, ol, orr, static_cast<std::uint32_t>(n));
                  });
}

e2e::Rendered render_vst2(vst2host::HostedEffect& vst2, int frames, int block,
                          const BlockHook& before_block) {
    // The effect is resumed after the caller has applied its settings and before the first block.
    vst2.resume();
    return render(frames, block, false, before_block,
                  [&vst2](const float* il, const float* ir, float* ol, float* orr, int n) {
                      // The effect takes arrays of non-const channel pointers, hence the casts.
                      // The VST 2 render passes in_place as false, so it is the reference with
                      // separate buffers, even for the case where LV2 runs in place.
                      float* inputs[] = {const_cast<float*>(il), const_cast<float*>(ir)};
                      float* outputs[] = {ol, orr};
                      vst2.process(inputs, outputs, n);
                  });
}

class Lv2PluginTest : public e2e::ModuleTest {};

// ---------------------------------------------------------------- the same samples

struct RenderCase {
    const char* name;
    double rate;
    int block;
    std::optional<double> tempo; // the host's tempo in both formats
    bool in_place;               // LV2 input and output buffers are the same
    // Counted in blocks, so the same moment needs a larger number when blocks are small: 6 blocks
    // of 512 are frame 3072, while 9000 blocks of one frame are frame 9000. Block numbers start at
    // 0, so -1 matches none.
    int change_block;            // Vin Rouge moves before this block (-1: never)
};

// Each case sets up both plug-ins alike, renders the same noise through one and then the other,
// and makes the same changes before the same blocks. Any new step in one hook needs its
// counterpart in the other, or the comparison fails for a reason that is not the effect's.
TEST_F(Lv2PluginTest, RendersTheSameSamplesAsTheVst2Module) {
    const RenderCase cases[] = {
        {"44.1 kHz, 512-frame blocks", 44100.0, 512, std::nullopt, false, 6},
        {"48 kHz, 64-frame blocks, host tempo", 48000.0, 64, 133.0, false, 40},
        {"96 kHz, 1000-frame blocks, in place", 96000.0, 1000, std::nullopt, true, 5},
        {"1-frame blocks, as lv2apply runs it", 44100.0, 1, std::nullopt, false, 9000},
        {"22.05 kHz, 256-frame blocks, host tempo", 22050.0, 256, 90.0, false, 3},
        {"a folded host tempo", 44100.0, 300, 301.0, false, -1},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This is 0.4 s of audio whatever the rate, such as 17640 frames at 44.1 kHz and 38400 at
        // 96 kHz. The change blocks must stay inside it: block 5 of 1000 frames starts at frame
        // 5000.
        const int frames = static_cast<int>(c.rate * 0.4);
        vst2host::HostConfig config;
        config.tempo = c.tempo;
        auto vst2 = e2e::make_plugin(config);
        ASSERT_NE(vst2, nullptr);
        vst2->set_sample_rate(c.rate);
        vst2->set_block_size(c.block);
        apply_settings(*vst2);
        Lv2Instance lv2(use_host(), c.rate);
        ASSERT_TRUE(lv2.is_valid());
        apply_settings(lv2);

        // The value 16383 is the largest that 14 bits hold. It switches Nuclear Power from the 0
        // of the settings to 1 while the sound is running.
        const e2e::Rendered expected = render_vst2(*vst2, frames, c.block, [&](int block) {
            if (block == midi_block) {
                vst2host::MidiEventList midi;
                midi.add_nrpn(0, 0, nuclear_power_nrpn, 16383);
                vst2->send_midi(midi);
            }
            if (block == c.change_block) {
                vst2->string_to_parameter(vst2->find_param(moved_setting.vst2_name),
                                          moved_setting.text);
            }
        });
        const e2e::Rendered got = render_lv2(lv2, frames, c.block, c.in_place, [&](int block) {
            // The VST 2 host holds its tempo from the start through its config, whereas LV2
            // receives it as an event. Sending it at frame 0 of block 0 lets both formats know it
            // from the first sample.
            if (block == 0 && c.tempo) {
                lv2.add_tempo(0, *c.tempo);
            }
            if (block == midi_block) {
                lv2.add_nrpn(0, 0, nuclear_power_nrpn, 16383);
            }
            if (block == c.change_block) {
                lv2.set_control(moved_setting.symbol, moved_setting.port_value);
            }
        });
        // Two silent renders would also be equal, so the reference has to sound before the
        // comparison means anything.
        EXPECT_GT(expected.peak(), 0.01f) << "the effect must be audible for the comparison";
        EXPECT_EQ(e2e::first_difference(expected, got), -1);
    }
}

// ---------------------------------------------------------------- state

TEST_F(Lv2PluginTest, StateIsTheVst2PresetChunkAndRestoresWhateverThePortsSay) {
    auto vst2 = e2e::make_plugin();
    ASSERT_NE(vst2, nullptr);
    apply_settings(*vst2);
    Lv2Instance saved(use_host(), e2e::test_rate);
    apply_settings(saved);
    const BlockHook no_events = [](int) {};
    // Control ports are memory that a plug-in reads while it runs, so the settings reach its state
    // only through a render. Saving straight after apply_settings would not test them.
    render_lv2(saved, 2048, 512, false, no_events);
    const std::vector<std::uint8_t> chunk = saved.save_chunk();
    ASSERT_FALSE(chunk.empty());
    EXPECT_EQ(chunk, vst2->get_chunk(true)) << "the bytes a VST 2 host stores for a preset";

    // Two fresh instances, one with its ports at the defaults and one with the saved values,
    // restore the same state: from then on they sound the same and save the same chunk.
    Lv2Instance at_defaults(use_host(), e2e::test_rate);
    // This instance gets the port values but does not run before the restore. Its first block thus
    // meets ports and restored state together, as at_defaults does with ports that disagree with
    // the state.
    Lv2Instance at_saved(use_host(), e2e::test_rate);
    apply_settings(at_saved);
    const LV2_URID chunk_type = use_host().map(LV2_ATOM__Chunk);
    ASSERT_EQ(at_defaults.restore_chunk(chunk, chunk_type), LV2_STATE_SUCCESS);
    ASSERT_EQ(at_saved.restore_chunk(chunk, chunk_type), LV2_STATE_SUCCESS);
    const e2e::Rendered a = render_lv2(at_defaults, 8192, 512, false, no_events);
    const e2e::Rendered b = render_lv2(at_saved, 8192, 512, false, no_events);
    EXPECT_GT(a.peak(), 0.01f);
    EXPECT_EQ(e2e::first_difference(a, b), -1);
    // The 16 blocks rendered since the restore had the ports at their defaults. An unchanged chunk
    // shows that a port that merely stands at another value does not override the restored state.
    EXPECT_EQ(at_defaults.save_chunk(), chunk);

    // A port the host moves after the restore takes over again.
    at_defaults.set_control("gauloises", 10.0f);
    render_lv2(at_defaults, 512, 512, false, no_events);
    EXPECT_NE(at_defaults.save_chunk(), chunk);
}

TEST_F(Lv2PluginTest, RefusesMalformedStateWithoutChangingAnything) {
    Lv2Instance lv2(use_host(), e2e::test_rate);
    apply_settings(lv2);
    render_lv2(lv2, 512, 512, false, [](int) {});
    const std::vector<std::uint8_t> good = lv2.save_chunk();
    // The damaged copies below edit bytes 4 to 7 and cut the chunk after 11 bytes, one short of
    // the 12-byte header, so a shorter chunk would make those accesses invalid.
    ASSERT_GE(good.size(), 12u);

    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<std::uint8_t> long_name = good;
    // The length is big-endian: bytes 0 and 65 read as 0 * 256 + 65 = 65, one more than the limit
    // of 64.
    long_name[4] = 0;
    long_name[5] = 65; // name field length above 64
    std::vector<std::uint8_t> too_many_values = good;
    // Byte 7 is the low byte of the number of values. Raising it by one announces four more bytes
    // than the chunk holds, since each value takes four.
    too_many_values[7] = static_cast<std::uint8_t>(too_many_values[7] + 1); // runs past the end
    const LV2_URID chunk_type = use_host().map(LV2_ATOM__Chunk);
    // The first five cases have the right type and bad bytes. The last two have good bytes and a
    // wrong type: a string, and 0, which is never a valid URID.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        LV2_URID type;
    } cases[] = {
        {"empty", {}, chunk_type},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 11), chunk_type},
        {"truncated", truncated, chunk_type},
        {"name field too long", long_name, chunk_type},
        {"more values than bytes", too_many_values, chunk_type},
        {"not a chunk", good, use_host().map(LV2_ATOM__String)},
        {"no property", good, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(lv2.restore_chunk(c.bytes, c.type), LV2_STATE_SUCCESS);
        // One instance goes through all the cases, and its state is compared after each. A refusal
        // that had already written some of the values would show up under the case that caused it.
        EXPECT_EQ(lv2.save_chunk(), good);
    }
}

// ---------------------------------------------------------------- events and values

TEST_F(Lv2PluginTest, AMidiValueHoldsUntilThePortMovesAndTheAtomOutputTellsIt) {
    Lv2Instance lv2(use_host(), e2e::test_rate);
    apply_settings(lv2);
    std::vector<float> block(256, 0.0f);
    std::vector<float> out_left(256), out_right(256);
    const auto run = [&] {
        lv2.run(block.data(), block.data(), out_left.data(), out_right.data(), 256);
    };
    run();
    const LV2_URID nuke = use_host().map("urn:quarnix:felinade#nuclear_power");
    const LV2_URID tempo = use_host().map("urn:quarnix:felinade#tempo");
    // The first run has to come before the event below, because it tells all the values and would
    // hide which one the event changed.
    EXPECT_EQ(lv2.get_told_values().at(tempo), 133.0f) << "every value is told once at start";

    lv2.add_nrpn(0, 0, nuclear_power_nrpn, 16383);
    run();
    // The whole map is compared, so the NRPN must report its own parameter and no other.
    EXPECT_EQ(lv2.get_told_values(), (std::map<LV2_URID, float>{{nuke, 1.0f}}));
    // The nuclear_power port still stands at 0 during this block. Were the port read as a new
    // setting, the value would fall back and be told again.
    run();
    EXPECT_TRUE(lv2.get_told_values().empty()) << "nothing changed";
    // The record starts after a 12-byte header and a 64-byte name, with four bytes per value, so
    // this is byte 88, the first of the fourth value. 1.0 is stored big-endian as 3F 80 00 00, and
    // a value of 0 would give 0 here.
    EXPECT_EQ(lv2.save_chunk()[12 + 64 + 4 * 3], 0x3F) << "1.0 in the program record";

    lv2.add_patch_get(0);
    run();
    EXPECT_EQ(lv2.get_told_values().size(), 6u) << "patch:Get asks for every value";
}

// The tempo rules themselves are the core's (HostTempoPass); here the wiring through the atom
// input, with one bad tempo and the effect's folding of a fast one.
TEST_F(Lv2PluginTest, AHostTempoDrivesTheTempoParameterAndBadTemposAreRefused) {
    Lv2Instance lv2(use_host(), e2e::test_rate);
    apply_settings(lv2);
    std::vector<float> block(64, 0.0f), out(64);
    const LV2_URID tempo = use_host().map("urn:quarnix:felinade#tempo");
    // The order matters: the NaN case expects the 90 left by the case before it. The last case
    // expects 480 to be folded to 120.
    const struct {
        double bpm;
        float shown;
    } cases[] = {{90.0, 90.0f}, {NAN, 90.0f}, {480.0, 240.0f / 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bpm);
        lv2.add_tempo(0, c.bpm);
        lv2.run(block.data(), block.data(), out.data(), out.data(), 64);
        // A refused tempo changes nothing, so nothing would be told of it and at() would throw.
        // The patch:Get and a second block make the plug-in tell its current value in every case.
        lv2.add_patch_get(0);
        lv2.run(block.data(), block.data(), out.data(), out.data(), 64);
        EXPECT_NEAR(lv2.get_told_values().at(tempo), c.shown, 1e-3);
    }
}

// ---------------------------------------------------------------- hosts and descriptions

// Every property the notify output reports is declared readable; the ones it reports with
// patch:Set (the parameters' values) writable too, as hosts such as Ardour 7.3 know only
// those and warn "patch:Set for unknown property" about any other.
TEST_F(Lv2PluginTest, EveryPropertyTheNotifyPortReportsIsDeclared) {
    Lv2Instance lv2(use_host(), e2e::test_rate);
    std::vector<float> block(256, 0.0f), out(256);
    const LV2_URID patch_set = use_host().map(LV2_PATCH__Set);
    const LV2_URID patch_put = use_host().map(LV2_PATCH__Put);
    const LV2_URID patch_property = use_host().map(LV2_PATCH__property);
    const LV2_URID patch_body = use_host().map(LV2_PATCH__body);
    const LV2_URID object_type = use_host().map(LV2_ATOM__Object);
    const LV2_URID midi_control = use_host().map("urn:quarnix:felinade#midiControl");
    std::set<LV2_URID> set_reported; // by patch:Set
    std::set<LV2_URID> put_reported; // by patch:Put
    lv2.add_patch_get(0);
    // The channel report need not come with the first block, so the loop runs blocks with real
    // time passing between them until it appears or five seconds are over. The events of a block
    // are all read before the condition is tested again, so properties reported beside midiControl
    // are counted too.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (put_reported.count(midi_control) == 0 && std::chrono::steady_clock::now() < deadline) {
        lv2.run(block.data(), block.data(), out.data(), out.data(), 256);
        for (const lv2test::OutEvent& event : lv2.get_out_events()) {
            if (event.type != object_type) {
                continue;
            }
            // The first property of the plug-in's patch:Set is patch:property; of its patch:Put,
            // patch:body, an object whose first property is the one reported.
            const auto* body = reinterpret_cast<const LV2_Atom_Object_Body*>(event.body.data());
            // An object body is its id and otype, 8 bytes, followed directly by the properties, so
            // body + 1 is the first of them. This relies on each reported object having at least
            // one property.
            const auto* first = reinterpret_cast<const LV2_Atom_Property_Body*>(body + 1);
            if (body->otype == patch_set) {
                ASSERT_EQ(first->key, patch_property);
                // The value begins with its atom header, and the URID follows it. Casting to
                // LV2_Atom_URID reads it at the right offset.
                set_reported.insert(reinterpret_cast<const LV2_Atom_URID*>(&first->value)->body);
            } else if (body->otype == patch_put) {
                ASSERT_EQ(first->key, patch_body);
                // Two steps lead inward: past the 8-byte header of the value to the inner object's
                // body, then past its id and otype to its first property. Counted from `first`,
                // the value is at byte 8, the inner body at 16 and the inner property at 24.
                const auto* inner = reinterpret_cast<const LV2_Atom_Property_Body*>(
                    reinterpret_cast<const LV2_Atom_Object_Body*>(&first->value + 1) + 1);
                put_reported.insert(inner->key);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(put_reported.count(midi_control), 1u) << "no channel report within the time limit";
    EXPECT_EQ(set_reported.size(), 6u) << "the six values";
    EXPECT_GE(put_reported.size(), 10u) << "the channel's snapshot";

    const auto declared = [](const char* predicate) {
        LilvWorld* world = use_host().use_world();
        LilvNode* node = lilv_new_uri(world, predicate);
        // The null object is a wildcard, so this finds every property the plug-in declares with
        // the predicate. The URIs are mapped to URIDs, the form in which the events report them.
        LilvNodes* found = lilv_world_find_nodes(
            world, lilv_plugin_get_uri(use_host().use_plugin()), node, nullptr);
        std::set<LV2_URID> urids;
        LILV_FOREACH(nodes, i, found) {
            urids.insert(use_host().map(lilv_node_as_uri(lilv_nodes_get(found, i))));
        }
        // The caller owns both the result and the node it made. The nodes inside the collection go
        // with it, which is why their URIs are mapped before this point.
        lilv_nodes_free(found);
        lilv_node_free(node);
        return urids;
    };
    const std::set<LV2_URID> readable = declared(LV2_PATCH__readable);
    const std::set<LV2_URID> writable = declared(LV2_PATCH__writable);
    const auto name = [](LV2_URID urid) {
        return use_host().use_unmap()->unmap(use_host().use_unmap()->handle, urid);
    };
    for (const LV2_URID property : set_reported) {
        // A set counts an element as 0 or 1, so a sum of 2 means that the property is declared
        // both readable and writable.
        EXPECT_EQ(readable.count(property) + writable.count(property), 2u) << name(property);
    }
    for (const LV2_URID property : put_reported) {
        EXPECT_EQ(readable.count(property), 1u) << name(property);
    }
}

// A host's patch:Set of a parameter's property (its generic controls for patch:writable)
// moves the parameter as the port would, and the value is told back.
TEST_F(Lv2PluginTest, APatchSetOfAParametersPropertyMovesIt) {
    Lv2Instance lv2(use_host(), e2e::test_rate);
    apply_settings(lv2);
    std::vector<float> block(256, 0.0f), out(256);
    const auto run = [&] { lv2.run(block.data(), block.data(), out.data(), out.data(), 256); };
    // This block takes in the ports, with gauloises at 70, and tells the starting values. The 25
    // expected later can then come only from the message.
    run();
    // The forge writes the object from byte 0, so the start of the buffer can be passed on as an
    // atom. It needs 64 bytes: 16 for the atom and object headers and 24 for each of the two
    // properties, padding included.
    std::vector<std::uint8_t> message(128);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, use_host().use_map());
    lv2_atom_forge_set_buffer(&forge, message.data(), message.size());
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, use_host().map(LV2_PATCH__Set));
    lv2_atom_forge_key(&forge, use_host().map(LV2_PATCH__property));
    const LV2_URID gauloises = use_host().map("urn:quarnix:felinade#gauloises");
    lv2_atom_forge_urid(&forge, gauloises);
    lv2_atom_forge_key(&forge, use_host().map(LV2_PATCH__value));
    lv2_atom_forge_float(&forge, 25.0f);
    lv2_atom_forge_pop(&forge, &frame);
    lv2.add_atom(0, *reinterpret_cast<const LV2_Atom*>(message.data()));
    run();
    EXPECT_FLOAT_EQ(lv2.get_told_values().at(gauloises), 25.0f);
    const std::vector<std::uint8_t> chunk = lv2.save_chunk();
    float stored = 0.0f;
    // The value at index 2 starts at byte 12 + 64 + 8 = 84 and is big-endian, so its bytes are
    // reversed for a little-endian machine. The port's 25 is stored normalized as 0.25, that is 3E
    // 80 00 00.
    const std::uint8_t be[4] = {chunk[12 + 64 + 4 * 2 + 3], chunk[12 + 64 + 4 * 2 + 2],
                                chunk[12 + 64 + 4 * 2 + 1], chunk[12 + 64 + 4 * 2]};
    std::memcpy(&stored, be, sizeof(stored));
    EXPECT_FLOAT_EQ(stored, 0.25f) << "the current program holds it";
}

TEST_F(Lv2PluginTest, RunsUnderAHostThatGivesNoFeaturesAndWithoutAtomPorts) {
    // lv2apply passes no features and connects neither atom port.
    const LV2_Feature* const none[] = {nullptr};
    // The feature list holds nothing but its terminator. The plug-in has to start even without
    // urid:map, although its description lists that feature as required.
    LilvInstance* instance = lilv_plugin_instantiate(use_host().use_plugin(), 44100.0, none);
    ASSERT_NE(instance, nullptr);
    std::vector<float> controls(6, 0.0f);
    controls[0] = 120.0f;
    controls[2] = 100.0f; // gauloises
    controls[4] = 100.0f; // oignons
    for (std::uint32_t i = 0; i < 6; ++i) {
        // The plug-in keeps these addresses, so the vector must neither grow nor go away while the
        // instance lives. Ports 0 to 3 are audio, and the six controls follow from port 4.
        lilv_instance_connect_port(instance, 4 + i, &controls[i]);
    }
    // Blocks of 4410 frames are 0.1 s, so the 20 runs below make 2 s. Both inputs share one silent
    // buffer, so whatever is heard was made by the plug-in itself.
    std::vector<float> in(4410, 0.0f), left(4410), right(4410);
    lilv_instance_connect_port(instance, 0, in.data());
    lilv_instance_connect_port(instance, 1, in.data());
    lilv_instance_connect_port(instance, 2, left.data());
    lilv_instance_connect_port(instance, 3, right.data());
    lilv_instance_activate(instance);
    float peak = 0.0f;
    for (int i = 0; i < 20; ++i) {
        lilv_instance_run(instance, 4410);
        for (float x : left) {
            peak = std::max(peak, std::fabs(x));
        }
    }
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
    EXPECT_GT(peak, 0.01f) << "the cats sound";
}

TEST_F(Lv2PluginTest, DescriptionsMatchTheVst2ModulesParameters) {
    auto vst2 = e2e::make_plugin();
    ASSERT_NE(vst2, nullptr);
    const LilvPlugin* plugin = use_host().use_plugin();
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    ASSERT_EQ(lilv_nodes_size(required), 1u);
    EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get_first(required)), LV2_URID__map);
    lilv_nodes_free(required);

    // lilv writes one entry per port, audio and atom ports included, into each array. They need
    // room for all the ports and are indexed by port number, not by parameter number.
    std::vector<float> mins(12), maxs(12), defaults(12);
    lilv_plugin_get_port_ranges_float(plugin, mins.data(), maxs.data(), defaults.data());
    // The control ports must be consecutive from tempo on and in the order of the VST 2
    // parameters, as parameter i is compared with port first_control + i.
    const std::uint32_t first_control = use_host().get_port_index("tempo");
    for (int i = 0; i < vst2->get_nbr_params(); ++i) {
        SCOPED_TRACE(vst2->get_param_name(i));
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, first_control + i);
        LilvNode* name = lilv_port_get_name(plugin, port);
        EXPECT_EQ(lilv_node_as_string(name), vst2->get_param_name(i));
        lilv_node_free(name);
        // The range's ends read back as the VST 2 module displays its own ends.
        const float scale = vst2->get_param_label(i) == "%" ? 100.0f : 1.0f;
        for (const auto& [norm, port_value] :
             {std::pair{0.0f, mins[first_control + i]}, std::pair{1.0f, maxs[first_control + i]}}) {
            // Setting the normalized ends 0 and 1 makes the module display its own limits, which
            // are compared with the port's minimum and maximum. The switch shows words, so "Oui"
            // is read as 0 and "OUI" as 1 before the conversion to a number.
            vst2->set_parameter(i, norm);
            EXPECT_FLOAT_EQ(std::stof(vst2->get_param_display(i) == "Oui" ? "0"
                                      : vst2->get_param_display(i) == "OUI"
                                          ? "1"
                                          : vst2->get_param_display(i)),
                            port_value / scale * (scale == 100.0f ? 100.0f : 1.0f));
        }
    }
    // The "Default" preset is the VST 2 module's program 0: every normalized value 0.
    LilvNode* preset = lilv_new_uri(use_host().use_world(), "urn:quarnix:felinade#preset-default");
    // The preset's own data has to be loaded into the world before a state can be made from it.
    lilv_world_load_resource(use_host().use_world(), preset);
    LilvState* state =
        lilv_state_new_from_world(use_host().use_world(), use_host().use_map(), preset);
    lilv_node_free(preset);
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(lilv_state_get_label(state), "Default");
    Lv2Instance lv2(use_host(), e2e::test_rate);
    // lilv calls the function once for each port value in the preset, and it writes the value to
    // the instance's control. It reads the value as a float without looking at size or type, so
    // the preset must hold floats for its ports.
    lilv_state_restore(
        state, lv2.use_instance(),
        [](const char* symbol, void* data, const void* value, std::uint32_t, std::uint32_t) {
            static_cast<Lv2Instance*>(data)->set_control(symbol, *static_cast<const float*>(value));
        },
        &lv2, 0, nullptr);
    lilv_state_free(state);
    // Normalized 0 is the lower end of a range, not a port value of 0: for the tempo it means 60,
    // for vin_rouge 0.
    EXPECT_EQ(lv2.get_control("tempo"), 60.0f);
    EXPECT_EQ(lv2.get_control("vin_rouge"), 0.0f);
}

} // namespace
