#pragma once

#include "plugkit/commands/HostDspCmdForwarder.h"

namespace plugkit {

class JackPlugin;

// The DSP object's host services in the JACK application: the cycle's transport tempo and
// pin connections, and the adapter's command path. The time and pin queries run on the JACK
// process thread and only read what the process callback stored for the cycle.
class HostDspJack final : public HostDspCmdForwarder {
public:
    // plugin: not owned; outlives the services (the DSP object it owns deletes them).
    explicit HostDspJack(JackPlugin& plugin);

    std::int32_t start_up() override { return 0; }
    // "can_tempo": 1.0 while the transport gives a tempo (last cycle), else 0.0.
    double get_info_double(const std::string& key) const override;
    // The transport's bar-beat-tick tempo; want_tempo is cleared without one.
    void get_time_info(HostTimeInfo& info) override;
    bool is_in_connected(int group, int pin) const override;
    bool is_out_connected(int group, int pin) const override;
    MidiMgr* use_midi_mgr() override;
    ParamReorder* use_param_reorder() override { return nullptr; }
    // The application has one program and no bank: nothing to hand over.
    void send_bank(const BankManager& /*bank*/) override {}
    // The DSP object's job joins the application's worker.
    std::int32_t start_bkg_job() override;
    void stop_bkg_job() override;
    // The preference folder.
    std::string get_data_path() const override;

private:
    JackPlugin& _plugin;
};

} // namespace plugkit
