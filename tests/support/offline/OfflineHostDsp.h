#pragma once

#include "plugkit/HostDspInterface.h"

namespace plugkit {
class DspInterface;
}

namespace felinade {

// Host services for running an effect in-process, without a plug-in host: the demo driver
// and the tests use it. Parameter changes are applied directly by the change protocol;
// priorities are not kept. The tempo and the pin connections are set by the driver.
class OfflineHostDsp final : public plugkit::HostDspInterface {
public:
    // dsp: the effect whose parameters the command operations change (not owned).
    void set_dsp(plugkit::DspInterface* dsp) { _dsp = dsp; }
    // A tempo of 0 means the host gives none.
    void set_tempo(double tempo) { _tempo = tempo; }
    void set_right_connected(bool in, bool out) {
        _right_in = in;
        _right_out = out;
    }

    std::int32_t start_up() override { return 0; }
    double get_info_double(const std::string& key) const override;
    void get_time_info(plugkit::HostTimeInfo& info) override;
    bool is_in_connected(int group, int pin) const override;
    bool is_out_connected(int group, int pin) const override;
    plugkit::MidiMgr* use_midi_mgr() override { return nullptr; }
    bool can_take(int /*index*/, std::int32_t /*priority*/) override { return true; }
    bool take(int /*index*/, std::int32_t /*priority*/) override { return true; }
    void release(int /*index*/, std::int32_t /*priority*/) override {}
    bool set_param_and_notify(int index, float value, std::int32_t priority) override;
    std::int32_t notify_host(int /*index*/, float /*value*/) override { return 1; }
    bool set_param(int index, float value, std::int32_t priority) override;
    void load_program(const plugkit::ProgramSlot& program, std::int32_t priority) override;
    plugkit::ParamReorder* use_param_reorder() override { return nullptr; }
    void send_bank(const plugkit::BankManager& /*bank*/) override {}
    std::int32_t start_bkg_job() override { return -1; }
    void stop_bkg_job() override {}
    std::string get_data_path() const override { return {}; }

private:
    plugkit::DspInterface* _dsp = nullptr;
    double _tempo = 0.0;
    bool _right_in = true;
    bool _right_out = true;
};

} // namespace felinade
