#pragma once

#include "plugkit/frontend/HostDspCoreForwarder.h"

namespace plugkit {

class ClapPlugin;

// The DSP object's host services on a CLAP host: the core answers the command path, MIDI, the
// parameter order and the jobs; get_time_info and the pin queries run on the audio thread and
// read only what the adapter took from the current block.
class HostDspClap : public HostDspCoreForwarder {
public:
    // The adapter (not owned), given before the DSP object's init.
    void set_plugin(ClapPlugin* plugin);

    std::int32_t start_up() override { return 0; }
    // "can_tempo": 1.0 once the host's transport has said its tempo is valid.
    double get_info_double(const std::string& key) const override;
    // No time until the first transport with a tempo; then its last tempo.
    void get_time_info(HostTimeInfo& info) override;
    // A pin the host's buffers of the current block have.
    bool is_in_connected(int group, int pin) const override;
    bool is_out_connected(int group, int pin) const override;
    // A CLAP plug-in has one program and no bank: ignored.
    void send_bank(const BankManager& /*bank*/) override {}
    // The folder of the .clap file.
    std::string get_data_path() const override;

private:
    ClapPlugin* _plugin = nullptr;
};

} // namespace plugkit
