#pragma once

#include "plugkit/DspInterface.h"
#include "plugkit/PinGroup.h"

#include <string>

namespace plugkit {

// A DSP object that answers every operation with its neutral value: no host, no editor, no
// settings, one pin group of two pins, no processing. Tools and stand-ins derive from it and
// override what they need; the parameter registry (get_nbr_param, use_param, exit and the
// generic get_param_values) is left to PluginInternal or the derived class.
class NeutralDspBase : public virtual DspInterface {
public:
    std::int32_t init() override { return 0; }
    void restore() override {}
    HostDspInterface* get_host() const override { return nullptr; }
    void set_host(HostDspInterface* /*host*/) override {}
    GuiInterface* get_gui() const override { return nullptr; }
    void set_gui(GuiInterface* /*gui*/) override {}
    const SettingMgr* use_setting_mgr() const override { return nullptr; }
    SettingMgr* use_setting_mgr() override { return nullptr; }
    int get_nbr_in_groups() const override { return 1; }
    PinGroup& use_in_group(int /*group*/) override { return _pins; }
    int get_nbr_out_groups() const override { return 1; }
    PinGroup& use_out_group(int /*group*/) override { return _pins; }
    void set_sample_freq(float /*sample_freq*/) override {}
    void set_program_name(const std::string& /*name*/) override {}
    std::string get_program_name() const override { return {}; }
    void set_extra_param(int /*index*/, float /*value*/) override {}
    void process_bank_change(basic::LockFreeBuffer<BankManager>& /*buffer*/) override {}
    double get_info_double(const std::string& /*key*/) const override { return 0.0; }
    std::string get_info_string(const std::string& /*key*/) const override { return {}; }
    void reset() override {}
    void set_host_tempo(float /*tempo*/) override {}
    void gui_closed() override {}
    BkgInterface* use_bkg_job() override { return nullptr; }
    basic::SerializableInterface* use_chunk_serializer() override { return nullptr; }
    void set_param_values(const ProgramSlot& /*program*/) override {}
    void get_param_values(ProgramSlot& program) const override {
        get_param_values_generic(program);
    }
    bool process_replacing(float** /*outputs*/, const float* const* /*inputs*/, int /*frame_count*/,
                           bool flag) override {
        return flag;
    }
    bool process_adding(float** /*outputs*/, const float* const* /*inputs*/, int /*frame_count*/,
                        bool flag) override {
        return flag;
    }

private:
    PinGroup _pins{2};
};

} // namespace plugkit
