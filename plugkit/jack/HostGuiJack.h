#pragma once

#include "plugkit/HostGuiInterface.h"

namespace plugkit {

class JackPlugin;

// The editor object's host services in the JACK application: the adapter's command path. The
// window is the application's own, of a fixed size. Editor thread.
class HostGuiJack final : public HostGuiInterface {
public:
    static constexpr const char* interface_standard_text = "JACK";

    // plugin: not owned; outlives the services.
    explicit HostGuiJack(JackPlugin& plugin) : _plugin(plugin) {}

    void start_up() override {}
    // "can_resize_window": 0.0, the window keeps the editor's size.
    double get_info_double(const std::string& /*key*/) const override { return 0.0; }
    // "interface_standard": "JACK"; empty for any other key.
    std::string get_info_string(const std::string& key) const override;
    bool can_take(int index, std::int32_t priority) override;
    bool take(int index, std::int32_t priority) override;
    void release(int index, std::int32_t priority) override;
    bool set_param_and_notify(int index, float value, std::int32_t priority) override;
    // Without releasing; there is no host to tell.
    void load_program(const ProgramSlot& program, std::int32_t priority) override;
    void send_bank(const BankManager& /*bank*/) override {}
    std::int32_t resize_window(std::int32_t /*width*/, std::int32_t /*height*/) override {
        return -1;
    }
    // The preference folder.
    std::string get_data_path() const override;
    EditorChannelInterface* use_editor_channel() override;

private:
    JackPlugin& _plugin;
};

} // namespace plugkit
