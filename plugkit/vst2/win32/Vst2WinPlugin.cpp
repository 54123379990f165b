/*
 * Completes the Windows adapter in its constructor: the base class takes the worker thread, then
 * the MCI MIDI component and the editor shell are added where they apply, and the worker starts
 * last. The folder functions pass the module suffix to the base class's shared rule.
 */
#include "plugkit/vst2/win32/Vst2WinPlugin.h"

#include "plugkit/jobs/JobRunner.h"
#include "plugkit/midi/mci/MciMidiDevSelComp.h"
#include "plugkit/vst2/win32/Vst2WinEditor.h"

#include <utility>

namespace plugkit {

namespace {

constexpr const char* module_suffix = ".dll";

} // namespace

Vst2WinPlugin::Vst2WinPlugin(vst2::HostCallbackFn callback, std::unique_ptr<DspInterface> dsp,
                             std::unique_ptr<GuiInterface> gui,
                             MidiReceiverInterface* midi_receiver, const BankManager& bank,
                             std::int32_t unique_id)
    : Vst2PlatformPlugin(callback, std::move(dsp), std::move(gui), midi_receiver, bank, unique_id,
                         make_platform_bkg_thread()) {
    if (midi_receiver != nullptr) {
        use_core().add_midi_device_component(std::make_unique<MciMidiDevSelComp>());
    }
    if (use_gui() != nullptr) {
        // The dsp and gui parameters were moved into the base class and are empty by now, so both
        // objects are reached through its accessors.
        install_editor(std::make_unique<Vst2WinEditor>(*use_gui(), ProductIdentity::of(use_dsp())));
    }
    // Kept last, as the worker runs alongside this thread from here on.
    start_worker();
}

std::string Vst2WinPlugin::folder_from_host_text(std::string text) {
    return Vst2PlatformPlugin::folder_from_host_text(std::move(text), module_suffix);
}

std::string Vst2WinPlugin::get_plugin_dir() {
    return find_plugin_dir(module_suffix);
}

} // namespace plugkit
