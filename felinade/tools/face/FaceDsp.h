#pragma once

#include "plugkit/NeutralDspBase.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/PluginInternal.h"
#include "plugkit/programs/ProgramSlot.h"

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
class FaceDsp final : public plugkit::PluginInternal, public plugkit::NeutralDspBase {
public:
    static constexpr int nbr_params = 6;

    FaceDsp();

    // Sets parameter index to a normalized value by the change protocol.
    void set_norm(int index, float value);
};

} // namespace felinade::face
