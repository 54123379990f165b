#pragma once

#include "plugkit/frontend/HostGuiCoreForwarder.h"

namespace plugkit {

class ClapPlugin;

// The editor object's host services on a CLAP host: the core answers the command path and the
// editor channel. Host's main thread.
class HostGuiClap : public HostGuiCoreForwarder {
public:
    static constexpr const char* interface_standard_text = "CLAP";

    // The adapter (not owned), given by the assembly.
    void set_plugin(ClapPlugin* plugin);

    void start_up() override {}
    // The editor has a fixed size: 0.0 for "can_resize_window" as for any key.
    double get_info_double(const std::string& /*key*/) const override { return 0.0; }
    // "interface_standard": "CLAP"; empty for any other key.
    std::string get_info_string(const std::string& key) const override;
    // One program and no bank: ignored.
    void send_bank(const BankManager& /*bank*/) override {}
    // The size is fixed: -1.
    std::int32_t resize_window(std::int32_t /*width*/, std::int32_t /*height*/) override {
        return -1;
    }
    // The folder of the .clap file.
    std::string get_data_path() const override;
};

} // namespace plugkit
