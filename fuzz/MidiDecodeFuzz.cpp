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

// The manager as the effect's init leaves it, with a started host input and output.
struct Rig {
    // Members are destroyed in reverse order, so the receiver, the stubs and the host outlive the
    // manager and ports that are given their addresses.
    plugkit::MidiReceiverInterface receiver;
    midi_test::StubDsp dsp;
    midi_test::StubCmd cmd;
    midi_test::HostStandIn host;
    plugkit::MidiMgr mgr;
    plugkit::Vst2MidiIn in;
    plugkit::Vst2MidiOut out;

    Rig() {
        mgr.setup(&receiver, &dsp, nullptr, &cmd);
        mgr.reset_control_map();
        // Both numbers are 6 + k: parameter 0 is bound with 6 and 6, parameter 1 with 7 and 7.
        for (int k = 0; k < dsp.get_nbr_param(); ++k) {
            mgr.bind(6 + k, plugkit::midi_key::kind_nrpn, 6 + k);
        }
        in.attach(mgr);
        in.activate();
        in.start();
        out.attach(mgr);
        out.set_plugin(&host);
        out.activate();
        out.start();
        mgr.set_input_port(&in);
        mgr.set_output_port(&out);
    }
};

// Aborts on a negative target or a kind outside 0 to max_controller, so that the fuzzer reports
// the input.
void check_map(const plugkit::MidiMgr& mgr) {
    for (const auto& [key, target] : mgr.get_control_map()) {
        const int kind = plugkit::midi_key::get_kind(key);
        if (target < 0 || kind < 0 || kind > plugkit::midi_key::max_controller) {
            std::abort();
        }
    }
}

void load_text(Rig& rig, const std::string& text) {
    basic::ConfKeyFactory factory;
    auto root = factory.create_from_string(text);
    // The cast gives null both for a failed parse and for a root that is not a block; the map is
    // checked even then.
    if (const auto* block = dynamic_cast<const basic::ConfKeyMulti*>(root.get())) {
        rig.mgr.load_settings(*block);
    }
    check_map(rig.mgr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A new rig for each input keeps bindings from leaking between runs, so a failing input
    // reproduces alone.
    Rig rig;
    constexpr std::size_t message_bytes = 3;
    // One or two trailing bytes are dropped: 7 bytes give messages at 0 and 3.
    for (std::size_t i = 0; i + message_bytes <= size; i += message_bytes) {
        rig.in.decode_message(static_cast<int>(i), data[i], data[i + 1], data[i + 2],
                              static_cast<std::int8_t>(data[i]) * 0.01f);
    }

    const std::string text(reinterpret_cast<const char*>(data), size);
    load_text(rig, text);
    load_text(rig, "root = { midi = { control_map = { " + text + " } } }");
    // The values run from 0 to 15 / 8 = 1.875, so targets 9 to 15 send more than 1.
    for (int target = 0; target < 16; ++target) {
        rig.mgr.send_param(target & 15, target, static_cast<float>(target) / 8.0f);
    }
    rig.mgr.begin_block();
    rig.mgr.end_block();
    return 0;
}
