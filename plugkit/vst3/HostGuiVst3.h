#pragma once

#include "plugkit/frontend/HostGuiCoreForwarder.h"

namespace plugkit {

class Vst3Plugin;

// The editor object's host services on a VST 3 host: forwards to the adapter and its core.
// The editor keeps its size unless the host's content scale changes it. Host's
// user-interface thread.
class HostGuiVst3 : public HostGuiCoreForwarder {
public:
    // The adapter (not owned), given before the adapter's init.
    void set_plugin(Vst3Plugin* plugin);

    void start_up() override {}
    // "can_resize_window": 0.0, the view is not resizable.
    double get_info_double(const std::string& /*key*/) const override { return 0.0; }
    // "interface_standard": "VST 3".
    std::string get_info_string(const std::string& key) const override;
    // One program and no bank: ignored.
    void send_bank(const BankManager& /*bank*/) override {}
    // 0 for the editor's own size, -1 for any other.
    std::int32_t resize_window(std::int32_t width, std::int32_t height) override;
    std::string get_data_path() const override;

private:
    Vst3Plugin* _plugin = nullptr;
};

} // namespace plugkit
