#include "plugkit/vst2/linux/Vst2LinuxPlugin.h"

#include "plugkit/midi/alsa/AlsaMidiDevSelComp.h"
#include "plugkit/vst2/linux/BkgThreadPosix.h"
#include "plugkit/vst2/linux/Vst2LinuxEditor.h"
#include "sys/ModulePath.h"

#include <algorithm>
#include <cctype>

namespace plugkit {

namespace {

bool ends_with_ignoring_case(const std::string& text, const std::string& suffix) {
    return text.size() > suffix.size() &&
           std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string without_final_separator(std::string folder) {
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) {
        folder.pop_back();
    }
    return folder;
}

} // namespace

Vst2LinuxPlugin::Vst2LinuxPlugin(vst2::HostCallbackFn callback, DspInterface* dsp,
                                 GuiInterface* gui, MidiReceiverInterface* midi_receiver,
                                 const BankManager& bank, std::int32_t unique_id)
    : Vst2PlatformPlugin(callback, dsp, gui, midi_receiver, bank, unique_id,
                         std::make_unique<BkgThreadPosix>()) {
    if (midi_receiver != nullptr) {
        add_midi_device_component(std::make_unique<AlsaMidiDevSelComp>());
    }
    if (gui != nullptr) {
        install_editor(std::make_unique<Vst2LinuxEditor>(*gui));
    }
    start_worker();
}

std::string Vst2LinuxPlugin::folder_from_host_text(std::string text) {
    if (ends_with_ignoring_case(text, ".so") || ends_with_ignoring_case(text, ".dll")) {
        text = sys::get_folder_part(text);
    }
    return without_final_separator(text);
}

std::string Vst2LinuxPlugin::get_plugin_dir() {
    const std::string from_host = use_host().get_directory();
    if (!from_host.empty()) {
        return folder_from_host_text(from_host);
    }
    // The loader's file name keeps its final separator, as hosts have always seen it.
    return sys::get_folder_part(sys::get_module_file_name());
}

} // namespace plugkit
