/*
 * Completes the Linux adapter in its constructor: the base class takes the worker thread, then the
 * ALSA MIDI component and the editor shell are added, and the worker starts last. The two folder
 * functions leave the work to the base class and only supply the module suffix.
 */
#include "plugkit/vst2/linux/Vst2LinuxPlugin.h"

#include "plugkit/ProductIdentity.h"
#include "plugkit/jobs/JobRunner.h"
#include "plugkit/midi/alsa/AlsaMidiDevSelComp.h"
#include "plugkit/vst2/linux/Vst2LinuxEditor.h"

#include <utility>

namespace plugkit {

namespace {

constexpr const char* module_suffix = ".so";

} // namespace

Vst2LinuxPlugin::Vst2LinuxPlugin(vst2::HostCallbackFn callback, std::unique_ptr<DspInterface> dsp,
                                 std::unique_ptr<GuiInterface> gui,
                                 MidiReceiverInterface* midi_receiver, const BankManager& bank,
                                 std::int32_t unique_id)
    : Vst2PlatformPlugin(callback, std::move(dsp), std::move(gui), midi_receiver, bank, unique_id,
                         make_platform_bkg_thread()) {
    const ProductIdentity identity = use_core().get_identity();
    // A null receiver means an adapter without MIDI, so no ALSA component is added.
    if (midi_receiver != nullptr) {
        use_core().add_midi_device_component(
            std::make_unique<AlsaMidiDevSelComp>(identity.product));
    }
    if (use_gui() != nullptr) {
        install_editor(std::make_unique<Vst2LinuxEditor>(*use_gui(), identity));
    }
    // From here the worker runs alongside this thread, so the parts above are installed first.
    start_worker();
}

std::string Vst2LinuxPlugin::folder_from_host_text(std::string text) {
    // The base class is named because this one-argument function hides its two-argument one.
    return Vst2PlatformPlugin::folder_from_host_text(std::move(text), module_suffix);
}

std::string Vst2LinuxPlugin::get_plugin_dir() {
    return find_plugin_dir(module_suffix);
}

} // namespace plugkit
