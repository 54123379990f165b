#pragma once

#include "plugkit/vst2/Vst2PlatformPlugin.h"

#include <memory>

namespace plugkit {

// The adapter of the Linux module: the POSIX worker thread, the ALSA sequencer's MIDI devices,
// the module's folder from the host or from the loader, and (when there is an editor object)
// the editor shell.
class Vst2LinuxPlugin final : public Vst2PlatformPlugin {
public:
    Vst2LinuxPlugin(vst2::HostCallbackFn callback, std::unique_ptr<DspInterface> dsp,
                    std::unique_ptr<GuiInterface> gui, MidiReceiverInterface* midi_receiver,
                    const BankManager& bank, std::int32_t unique_id);

    // The host's directory text (a module file name is cut to its folder) without a final
    // "/", or else the folder of the loaded module with its final "/".
    std::string get_plugin_dir() override;

    // The folder rule applied to a host's directory text.
    static std::string folder_from_host_text(std::string text);
};

} // namespace plugkit
