#pragma once

#include "plugkit/HostGuiInterface.h"

namespace plugkit {

class ClapPlugin;

// The editor object's host services on a CLAP host: forwards to the adapter. Host's main
// thread.
class HostGuiClap : public HostGuiInterface {
public:
    static constexpr const char* interface_standard_text = "CLAP";

    // The adapter (not owned), given by the assembly.
    void set_plugin(ClapPlugin* plugin) { _plugin = plugin; }

    void start_up() override {}
    // The editor has a fixed size: 0.0 for "can_resize_window" as for any key.
    double get_info_double(const std::string& /*key*/) const override { return 0.0; }
    // "interface_standard": "CLAP"; empty for any other key.
    std::string get_info_string(const std::string& key) const override;
    bool can_take(int index, std::int32_t priority) override;
    bool take(int index, std::int32_t priority) override;
    void release(int index, std::int32_t priority) override;
    bool set_param_and_notify(int index, float value, std::int32_t priority) override;
    void load_program(const ProgramSlot& program, std::int32_t priority) override;
    // One program and no bank: ignored.
    void send_bank(const BankManager& /*bank*/) override {}
    // The size is fixed: -1.
    std::int32_t resize_window(std::int32_t /*width*/, std::int32_t /*height*/) override {
        return -1;
    }
    std::string get_data_path() const override;
    // The core's channel: learn, the options, the configuration and the ports, in process.
    EditorChannelInterface* use_editor_channel() override;

private:
    ClapPlugin* _plugin = nullptr;
};

} // namespace plugkit
