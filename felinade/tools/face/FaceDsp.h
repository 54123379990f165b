#pragma once

#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/PinGroup.h"
#include "plugkit/PluginInternal.h"
#include "plugkit/ProgramSlot.h"

#include <memory>
#include <string>

namespace felinade::face {

// A parameter that only carries its normalized value: all the editor reads.
class FaceParam final : public plugkit::NormalizedParamInterface {
public:
    explicit FaceParam(std::string name) : _name(std::move(name)) {}

    void get_name(char* text, int max_len) const override {
        plugkit::copy_text_bounded(text, max_len, _name.c_str());
    }
    void get_unit(char* text, int max_len) const override {
        plugkit::copy_text_bounded(text, max_len, "");
    }
    double conv_norm_to_nat(float norm_val) const override { return norm_val; }
    float conv_nat_to_norm(double nat_val) const override { return static_cast<float>(nat_val); }
    void conv_nat_to_str(char* text, int max_len, double nat_val) const override;
    double conv_str_to_nat(const char* text, bool& ok) const override;

private:
    std::string _name;
};

// The effect's six parameters, in index order, without the effect: enough for the editor to
// build and show its face. Processing does nothing.
class FaceDsp final : public plugkit::PluginInternal {
public:
    static constexpr int nbr_params = 6;

    FaceDsp();

    // Sets parameter index to a normalized value by the change protocol.
    void set_norm(int index, float value);

    std::int32_t init() override { return 0; }
    void restore() override {}
    plugkit::HostDspInterface* get_host() const override { return nullptr; }
    void set_host(plugkit::HostDspInterface* /*host*/) override {}
    plugkit::GuiInterface* get_gui() const override { return nullptr; }
    void set_gui(plugkit::GuiInterface* /*gui*/) override {}
    const plugkit::SettingMgr* use_setting_mgr() const override { return nullptr; }
    plugkit::SettingMgr* use_setting_mgr() override { return nullptr; }
    int get_nbr_in_groups() const override { return 1; }
    plugkit::PinGroup& use_in_group(int /*group*/) override { return _pins; }
    int get_nbr_out_groups() const override { return 1; }
    plugkit::PinGroup& use_out_group(int /*group*/) override { return _pins; }
    void set_sample_freq(float /*sample_freq*/) override {}
    void set_program_name(const std::string& /*name*/) override {}
    std::string get_program_name() const override { return {}; }
    void set_extra_param(int /*index*/, float /*value*/) override {}
    void process_bank_change(basic::LockFreeBuffer<plugkit::BankManager>& /*buffer*/) override {}
    double get_info_double(const std::string& /*key*/) const override { return 0.0; }
    std::string get_info_string(const std::string& /*key*/) const override { return {}; }
    void reset() override {}
    void set_host_tempo(float /*tempo*/) override {}
    void gui_closed() override {}
    plugkit::BkgInterface* use_bkg_job() override { return nullptr; }
    basic::SerializableInterface* use_chunk_serializer() override { return nullptr; }
    void set_param_values(const plugkit::ProgramSlot& /*program*/) override {}
    void get_param_values(plugkit::ProgramSlot& program) const override {
        get_param_values_generic(program);
    }
    bool process_replacing(float** /*outputs*/, const float* const* /*inputs*/, int /*frame_count*/,
                           bool /*flag*/) override {
        return false;
    }
    bool process_adding(float** /*outputs*/, const float* const* /*inputs*/, int /*frame_count*/,
                        bool /*flag*/) override {
        return false;
    }

private:
    plugkit::PinGroup _pins{2};
};

} // namespace felinade::face
