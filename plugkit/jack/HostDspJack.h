#pragma once

#include "plugkit/HostDspInterface.h"
#include "plugkit/jack/JackHostServices.h"

namespace plugkit {

// The DSP object's host services in the JACK application: the cycle's transport tempo and
// pin connections, and the adapter's command path. The time and pin queries run on the JACK
// process thread and only read what the process callback stored for the cycle.
class HostDspJack final : public JackHostServices<HostDspInterface> {
public:
    using JackHostServices::JackHostServices;

    std::int32_t start_up() override { return 0; }
    // "can_tempo": 1.0 while the transport gives a tempo (last cycle), else 0.0.
    double get_info_double(const std::string& key) const override;
    // The transport's bar-beat-tick tempo; want_tempo is cleared without one.
    void get_time_info(HostTimeInfo& info) override;
    bool is_in_connected(int group, int pin) const override;
    bool is_out_connected(int group, int pin) const override;
    std::int32_t notify_host(int index, float value) override {
        return _plugin.notify_host(index, value);
    }
    bool set_param(int index, float value, std::int32_t priority) override {
        return _plugin.set_param(index, value, priority);
    }
    ParamReorder* use_param_reorder() override { return nullptr; }
    std::int32_t start_bkg_job() override { return -1; }
    void stop_bkg_job() override {}
};

} // namespace plugkit
