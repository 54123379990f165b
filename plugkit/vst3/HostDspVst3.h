#pragma once

#include "plugkit/frontend/HostDspCoreForwarder.h"

namespace plugkit {

class Vst3Plugin;

// The DSP object's host services on a VST 3 host: forwards to the adapter and its core.
// get_time_info and the pin queries run on the audio thread and read only what the adapter
// took from the current block.
class HostDspVst3 : public HostDspCoreForwarder {
public:
    // The adapter (not owned), given before the DSP object's init.
    void set_plugin(Vst3Plugin* plugin);

    std::int32_t start_up() override { return 0; }
    // "can_tempo": 1.0 once the host has given a process context with a valid tempo.
    double get_info_double(const std::string& key) const override;
    // No time until the first valid tempo; then the last one.
    void get_time_info(HostTimeInfo& info) override;
    bool is_in_connected(int group, int pin) const override;
    bool is_out_connected(int group, int pin) const override;
    // One program and no bank: ignored.
    void send_bank(const BankManager& /*bank*/) override {}
    // The bundle's folder, without a final separator.
    std::string get_data_path() const override;

private:
    Vst3Plugin* _plugin = nullptr;
};

} // namespace plugkit
