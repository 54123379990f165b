#include "plugkit/vst2/win32/Vst2WinPlugin.h"

#include "plugkit/midi/mci/MciMidiDevSelComp.h"
#include "plugkit/vst2/win32/BkgThreadWin32.h"
#include "plugkit/vst2/win32/Vst2WinEditor.h"
#include "sys/ModulePath.h"

#include <algorithm>
#include <cctype>

namespace plugkit {

namespace {

constexpr const char* module_suffix = ".dll";

bool ends_with_ignoring_case(const std::string& text, const std::string& suffix) {
    return text.size() > suffix.size() &&
           std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

Vst2WinPlugin::Vst2WinPlugin(vst2::HostCallbackFn callback, DspInterface* dsp, GuiInterface* gui,
                             MidiReceiverInterface* midi_receiver, const BankManager& bank,
                             std::int32_t unique_id)
    : Vst2PlatformPlugin(callback, dsp, gui, midi_receiver, bank, unique_id,
                         std::make_unique<BkgThreadWin32>()) {
    if (midi_receiver != nullptr) {
        add_midi_device_component(std::make_unique<MciMidiDevSelComp>());
    }
    if (gui != nullptr) {
        install_editor(std::make_unique<Vst2WinEditor>(*gui));
    }
    start_worker();
}

std::string Vst2WinPlugin::folder_from_host_text(std::string text) {
    if (ends_with_ignoring_case(text, module_suffix)) {
        text = sys::get_folder_part(text);
    }
    if (!text.empty() && (text.back() == '\\' || text.back() == '/')) {
        text.pop_back();
    }
    return text;
}

std::string Vst2WinPlugin::get_plugin_dir() {
    const std::string from_host = use_host().get_directory();
    if (!from_host.empty()) {
        return folder_from_host_text(from_host);
    }
    return sys::get_folder_part(sys::get_module_file_name());
}

} // namespace plugkit
