#pragma once

#include "plugkit/NormalizedParamInterface.h"

namespace felinade {

// "Nuclear Power": a switch (0 or 1) that biases the composed patterns towards more resonance,
// crush and wider cutoffs. Shown as "Oui" (off) and "OUI" (on); the texts read back case-
// sensitively, each to its own value.
class ParamNuke final : public plugkit::NormalizedParamInterface {
public:
    void get_name(char* text, int max_len) const override;
    void get_unit(char* text, int max_len) const override;
    std::int32_t get_type() const override { return type_integer; }
    double conv_norm_to_nat(float norm_val) const override;
    float conv_nat_to_norm(double nat_val) const override;
    void conv_nat_to_str(char* text, int max_len, double nat_val) const override;
    double conv_str_to_nat(const char* text, bool& ok) const override;
};

} // namespace felinade
