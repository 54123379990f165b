#pragma once

#include "plugkit/NormalizedParamInterface.h"

namespace felinade {

// A parameter whose natural value equals its normalized value (0..1), shown as a percentage
// with two decimals (" 50.00") and read back from a percentage limited to 0..100.
class ParamPercent : public plugkit::NormalizedParamInterface {
public:
    explicit ParamPercent(const char* name) : _name(name) {}

    void get_name(char* text, int max_len) const override;
    void get_unit(char* text, int max_len) const override;
    double conv_norm_to_nat(float norm_val) const override { return norm_val; }
    float conv_nat_to_norm(double nat_val) const override { return static_cast<float>(nat_val); }
    void conv_nat_to_str(char* text, int max_len, double nat_val) const override;
    double conv_str_to_nat(const char* text, bool& ok) const override;

private:
    const char* _name;
};

} // namespace felinade
