/*
 * Converts the switch between its normalized, natural and text forms, where both numeric
 * directions round to a whole number with halves going up: 0.49 gives 0 and 0.5 gives 1.
 */
#include "felinade/params/ParamNuke.h"

#include <cmath>
#include <cstring>

namespace felinade {

namespace {
constexpr const char* text_off = "Oui";
constexpr const char* text_on = "OUI";
} // namespace

void ParamNuke::get_name(char* text, int max_len) const {
    plugkit::copy_text_bounded(text, max_len, "Nuclear Power");
}

void ParamNuke::get_unit(char* text, int max_len) const {
    plugkit::copy_text_bounded(text, max_len, "");
}

double ParamNuke::conv_norm_to_nat(float norm_val) const {
    return std::floor(norm_val + 0.5f);
}

float ParamNuke::conv_nat_to_norm(double nat_val) const {
    return static_cast<float>(std::floor(nat_val + 0.5));
}

void ParamNuke::conv_nat_to_str(char* text, int max_len, double nat_val) const {
    plugkit::copy_text_bounded(text, max_len, nat_val >= 0.5 ? text_on : text_off);
}

double ParamNuke::conv_str_to_nat(const char* text, bool& ok) const {
    // Null or unmatched text returns 0.0 and leaves ok as the caller set it.
    if (text == nullptr) {
        return 0.0;
    }
    // The search takes the word anywhere in the text; one that holds both words reads as off.
    if (std::strstr(text, text_off) != nullptr) {
        ok = true;
        return 0.0;
    }
    if (std::strstr(text, text_on) != nullptr) {
        ok = true;
        return 1.0;
    }
    return 0.0;
}

} // namespace felinade
