#pragma once

#include "plugkit/frontend/HostDspCoreForwarder.h"

namespace plugkit {

class Lv2Plugin;

// The DSP object's host services on an LV2 host: forwards to the adapter. get_time_info and
// the pin queries run on the audio thread and read only what the adapter took from the
// current block's ports.
class HostDspLv2 : public HostDspCoreForwarder {
public:
    // The adapter (not owned), given before the DSP object's init.
    void set_plugin(Lv2Plugin* plugin);

    std::int32_t start_up() override { return 0; }
    // "can_tempo": 1.0 once the host has sent a time:Position with a valid tempo.
    double get_info_double(const std::string& key) const override;
    // No time until the first time:Position with a tempo; then its last tempo.
    void get_time_info(HostTimeInfo& info) override;
    // A pin whose audio port has a buffer.
    bool is_in_connected(int group, int pin) const override;
    bool is_out_connected(int group, int pin) const override;
    // An LV2 plug-in has one program and no bank: ignored.
    void send_bank(const BankManager& /*bank*/) override {}
    // The bundle's folder, without a final separator.
    std::string get_data_path() const override;

private:
    Lv2Plugin* _plugin = nullptr;
};

} // namespace plugkit
