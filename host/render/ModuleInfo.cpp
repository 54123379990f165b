/*
 * Prints a report on a hosted module, taken partly from its effect record and partly from requests
 * sent to it. print_module_info goes through identity, flags, editor size, pins, parameters and
 * abilities in that order, while small helpers turn ids, categories and pins into text. Answers a
 * module may leave out, such as pin or parameter properties, are tested before use, so a sparse
 * module still gets a report.
 */
#include "host/render/ModuleInfo.h"

#include <cstdio>
#include <iterator>

namespace render {

using plugkit::vst2::EffOp;
using vst2host::HostedEffect;

namespace {

// Reads the id from its highest byte down, so 0x41424344 gives "ABCD". Bytes outside printable
// ASCII become '?', which is why the caller prints the hexadecimal value as well.
std::string four_chars(std::int32_t id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((id >> shift) & 0xFF);
        text += (c >= ' ' && c <= '~') ? c : '?';
    }
    return text;
}

const char* category_name(std::intptr_t category) {
    static const char* const names[] = {
        "unknown",     "effect",          "synth",       "analysis", "mastering", "spatializer",
        "room effect", "surround effect", "restoration", "offline",  "shell",     "generator"};
    // Signed like the category, so that the range check also catches negative answers before they
    // index the table.
    const auto count = static_cast<std::intptr_t>(std::size(names));
    return category >= 0 && category < count ? names[category] : "unknown";
}

// The heading gives the count from the record; a pin the module does not describe is skipped, so
// fewer lines than that may follow.
void print_pins(HostedEffect& effect, bool output, std::int32_t count) {
    std::printf("%s: %d\n", output ? "Outputs" : "Inputs", count);
    for (std::int32_t i = 0; i < count; ++i) {
        if (const auto pin = effect.get_pin(output, i)) {
            std::printf("  %d  %-20s%s\n", i, pin->label,
                        (pin->flags & plugkit::vst2::pin_flag::is_stereo) != 0 ? "  stereo" : "");
        }
    }
}

} // namespace

void print_module_info(HostedEffect& effect, const std::string& path) {
    const auto& record = effect.use_record();
    const std::int32_t version = effect.get_vendor_version();
    std::printf("Module:     %s\n", path.c_str());
    std::printf("Name:       %s\n", effect.get_effect_name().c_str());
    std::printf("Vendor:     %s\n", effect.get_vendor().c_str());
    std::printf("Product:    %s\n", effect.get_product().c_str());
    // The answer is pointer-sized, which varies by platform, so it is cast to long to match %ld.
    std::printf("Version:    %d (0x%X), record version %d, VST %ld\n", version, version,
                record.version, static_cast<long>(effect.dispatch(EffOp::get_vst_version)));
    std::printf("Unique id:  '%s' (0x%08X)\n", four_chars(record.unique_id).c_str(),
                static_cast<unsigned>(record.unique_id));
    std::printf("Category:   %s\n", category_name(effect.dispatch(EffOp::get_plug_category)));
    std::printf("Programs:   %d, current \"%s\"\n", record.num_programs,
                effect.get_program_name().c_str());
    std::printf("Latency:    %d frames\n", record.initial_delay);
    namespace flag = plugkit::vst2::effect_flag;
    // Each word brings its own leading space, so an absent flag leaves no gap.
    std::printf("Flags:     %s%s%s%s%s\n",
                (record.flags & flag::can_replacing) != 0 ? " replacing" : "",
                (record.flags & flag::program_chunks) != 0 ? " chunks" : "",
                (record.flags & flag::has_editor) != 0 ? " editor" : "",
                (record.flags & flag::can_mono) != 0 ? " mono" : "",
                (record.flags & flag::is_synth) != 0 ? " synth" : "");
    if ((record.flags & flag::has_editor) != 0) {
        plugkit::vst2::EditorRect* rect = nullptr;
        // The module sets the pointer to a rectangle. Both a non-zero answer and a non-null
        // pointer are needed before it is read, and the size is the difference of its edges.
        if (effect.dispatch(EffOp::edit_get_rect, 0, 0, &rect) != 0 && rect != nullptr) {
            std::printf("Editor:     %d x %d pixels\n", rect->right - rect->left,
                        rect->bottom - rect->top);
        }
    }
    print_pins(effect, false, record.num_inputs);
    print_pins(effect, true, record.num_outputs);
    std::printf("Parameters: %d\n", record.num_params);
    for (std::int32_t i = 0; i < record.num_params; ++i) {
        const auto props = effect.get_param_properties(i);
        // Without properties the parameter is listed as an ordinary one, not as a switch.
        const bool is_switch = props && (props->flags & plugkit::vst2::param_flag::is_switch) != 0;
        std::printf("  %d  %-16s %10s %-5s normalized %.4f%s%s\n", i,
                    effect.get_param_name(i).c_str(), effect.get_param_display(i).c_str(),
                    effect.get_param_label(i).c_str(), static_cast<double>(effect.get_parameter(i)),
                    is_switch ? ", switch" : "",
                    effect.dispatch(EffOp::can_be_automated, i) != 0 ? ", automatable" : "");
    }
    std::printf("Can do:    ");
    for (const char* ability :
         {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent",
          "receiveVstTimeInfo", "offline", "midiProgramNames", "bypass"}) {
        // The answer has three states: positive is yes, negative is no, and 0, where the module
        // does not say, prints as "?".
        const std::intptr_t answer = effect.can_do(ability);
        std::printf(" %s=%s", ability, answer > 0 ? "yes" : answer < 0 ? "no" : "?");
    }
    std::printf("\n");
}

} // namespace render
