#pragma once

#include "plugkit/HostGuiInterface.h"

namespace plugkit {

class Vst2PlatformPlugin;

// The editor object's host services on a VST 2 host: forwards to the adapter. Host's
// user-interface thread.
class HostGuiVst2 : public HostGuiInterface {
public:
    static constexpr const char* interface_standard_text = "VST 2.0";
    static constexpr const char* interface_info_text =
        "VST is a trademark of Steinberg Media AG.\nhttps://www.steinberg.net";

    explicit HostGuiVst2(char separator) : _separator(separator) {}

    // The adapter (not owned), given by the module entry.
    void set_plugin(Vst2PlatformPlugin* plugin) { _plugin = plugin; }

    void start_up() override {}
    // "can_resize_window": 1.0 when the host says it can size the plug-in's window.
    double get_info_double(const std::string& key) const override;
    std::string get_info_string(const std::string& key) const override;
    bool can_take(int index, std::int32_t priority) override;
    bool take(int index, std::int32_t priority) override;
    void release(int index, std::int32_t priority) override;
    bool set_param_and_notify(int index, float value, std::int32_t priority) override;
    void load_program(const ProgramSlot& program, std::int32_t priority) override;
    // Hands the bank to the audio thread (the editor is not told).
    void send_bank(const BankManager& bank) override;
    std::int32_t resize_window(std::int32_t width, std::int32_t height) override;
    std::string get_data_path() const override;
    EditorChannelInterface* use_editor_channel() override;

private:
    Vst2PlatformPlugin* _plugin = nullptr;
    char _separator;
};

} // namespace plugkit
