#pragma once

// Host services for framework tests: the command path goes where attach says, the time query
// answers what the test sets, and the background job calls go to the test's functions.

#include "plugkit/HostTimeInfo.h"
#include "plugkit/commands/HostDspCmdForwarder.h"

#include <functional>
#include <string>

namespace test_support {

class StandInHostDsp final : public plugkit::HostDspCmdForwarder {
public:
    std::int32_t start_up() override { return 0; }
    double get_info_double(const std::string& /*key*/) const override { return 0.0; }
    void get_time_info(plugkit::HostTimeInfo& info) override {
        info.no_time = !gives_time;
        if (gives_time && info.want_tempo) {
            info.tempo = tempo;
            info.want_tempo = tempo_valid;
        }
    }
    bool is_in_connected(int /*group*/, int /*pin*/) const override { return true; }
    bool is_out_connected(int /*group*/, int /*pin*/) const override { return true; }
    plugkit::MidiMgr* use_midi_mgr() override { return nullptr; }
    plugkit::ParamReorder* use_param_reorder() override { return nullptr; }
    void send_bank(const plugkit::BankManager& /*bank*/) override {}
    std::int32_t start_bkg_job() override { return start_job ? start_job() : -1; }
    void stop_bkg_job() override {
        if (stop_job) {
            stop_job();
        }
    }
    std::string get_data_path() const override { return {}; }
    void attach(plugkit::PluginCmdInterface& cmd) { set_cmd(&cmd); }

    bool gives_time = true;
    bool tempo_valid = true;
    double tempo = 120.0;
    std::function<std::int32_t()> start_job;
    std::function<void()> stop_job;
};

} // namespace test_support
