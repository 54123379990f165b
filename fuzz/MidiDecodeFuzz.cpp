// Arbitrary bytes as a MIDI stream through the decoder and the control map, and as the text
// of a configuration file through the control-map loader, the echo and the host output.

#include "basic/ConfKeyFactory.h"
#include "basic/ConfKeyMulti.h"
#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/vst2/midi/Vst2MidiIn.h"
#include "plugkit/vst2/midi/Vst2MidiOut.h"
#include "tests/plugkit/midi/MidiTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The manager as the effect's init leaves it, with a started host input and output. Built
// once per process; restart brings it back to that state before each input, so that every
// input runs from the same start.
struct Rig {
    plugkit::MidiReceiverInterface receiver;
    midi_test::StubDsp dsp;
    midi_test::StubCmd cmd;
    midi_test::HostStandIn host;
    plugkit::MidiMgr mgr;
    plugkit::Vst2MidiIn in;
    plugkit::Vst2MidiOut out;

    Rig() {
        mgr.setup(&receiver, &dsp, nullptr, &cmd);
        bind_defaults();
        in.attach(mgr);
        in.activate();
        in.start();
        out.attach(mgr);
        out.set_plugin(&host);
        out.activate();
        out.start();
        mgr.set_input_port(&in);
        mgr.set_output_port(&out);
        initial_map = mgr.get_control_map();
        last_map = initial_map;
    }

    // last_map: the bindings the last input left. Each bind walks the whole control map, so
    // they are made again only when that input changed them.
    void restart() {
        if (last_map != initial_map) {
            bind_defaults();
        }
        // Fresh channel states: no selected (N)RPN, pedals up, no notes.
        in.deactivate();
        in.activate();
        // The last input's echoes were drained by its end of block; forget what was recorded.
        host.deliveries.clear();
        dsp.extra.clear();
        cmd.sets.clear();
    }

    plugkit::MidiMgr::ControlMap initial_map;
    plugkit::MidiMgr::ControlMap last_map;

private:
    void bind_defaults() {
        mgr.reset_control_map();
        for (int k = 0; k < dsp.get_nbr_param(); ++k) {
            mgr.bind(6 + k, plugkit::midi_key::kind_nrpn, 6 + k);
        }
    }
};

// The bindings, each to a target with a key of a known kind; answers them.
plugkit::MidiMgr::ControlMap checked_map(const plugkit::MidiMgr& mgr) {
    plugkit::MidiMgr::ControlMap map = mgr.get_control_map();
    for (const auto& [key, target] : map) {
        const int kind = plugkit::midi_key::get_kind(key);
        if (target < 0 || kind < 0 || kind > plugkit::midi_key::max_controller) {
            std::abort();
        }
    }
    return map;
}

void load_text(Rig& rig, const std::string& text) {
    basic::ConfKeyFactory factory;
    auto root = factory.create_from_string(text);
    if (const auto* block = dynamic_cast<const basic::ConfKeyMulti*>(root.get())) {
        rig.mgr.load_settings(*block);
    }
}

} // namespace

// NOLINTNEXTLINE(readability-identifier-naming): the name libFuzzer calls
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    rig.restart();
    constexpr std::size_t message_bytes = 3;
    for (std::size_t i = 0; i + message_bytes <= size; i += message_bytes) {
        rig.in.decode_message(static_cast<int>(i), data[i], data[i + 1], data[i + 2],
                              static_cast<std::int8_t>(data[i]) * 0.01f);
    }

    const std::string text(reinterpret_cast<const char*>(data), size);
    load_text(rig, text);
    load_text(rig, "root = { midi = { control_map = { " + text + " } } }");
    // Loads add to the bindings and never remove any, so what one broke stays for this check.
    rig.last_map = checked_map(rig.mgr);
    // Echoes of four targets the input picks (every echo walks the control map as well).
    constexpr std::size_t nbr_echoes = 4;
    for (std::size_t k = 0; k < nbr_echoes; ++k) {
        const int target = (k < size ? data[k] : static_cast<int>(k)) & 15;
        rig.mgr.send_param(target, target, static_cast<float>(target) / 8.0f);
    }
    rig.mgr.begin_block();
    rig.mgr.end_block();
    return 0;
}
