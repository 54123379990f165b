#pragma once

#include "plugkit/vst2/Vst2PlatformPlugin.h"

#include <memory>

namespace plugkit {

// The adapter of the Windows module: the Win32 worker thread, the WinMM MIDI devices, the
// module's folder from the host or from the module's file name, and (when there is an editor
// object) the Win32 editor shell.
class Vst2WinPlugin final : public Vst2PlatformPlugin {
public:
    Vst2WinPlugin(vst2::HostCallbackFn callback, std::unique_ptr<DspInterface> dsp,
                  std::unique_ptr<GuiInterface> gui, MidiReceiverInterface* midi_receiver,
                  const BankManager& bank, std::int32_t unique_id);

    // The host's directory text (a ".dll" file name is cut to its drive and folder) without a
    // final "\" or "/", or else the folder of the module's file with its final "\".
    std::string get_plugin_dir() override;

    // The folder rule applied to a host's directory text.
    static std::string folder_from_host_text(std::string text);
};

} // namespace plugkit
