/*
 * Shows a 0..1 value as a percentage and reads it back, with the number formatting and parsing
 * left to the shared ParamText helpers.
 */
#include "felinade/params/ParamPercent.h"

#include "felinade/params/ParamText.h"

#include <algorithm>

namespace felinade {

void ParamPercent::get_name(char* text, int max_len) const {
    plugkit::copy_text_bounded(text, max_len, _name);
}

void ParamPercent::get_unit(char* text, int max_len) const {
    plugkit::copy_text_bounded(text, max_len, "%");
}

void ParamPercent::conv_nat_to_str(char* text, int max_len, double nat_val) const {
    // + 0.0 shows a natural -0 as 0.00.
    format_param_text(text, max_len, "%6.2f", 100.0 * nat_val + 0.0);
}

double ParamPercent::conv_str_to_nat(const char* text, bool& ok) const {
    double value = 0.0;
    if (!read_param_number(text, value)) {
        return 0.0;
    }
    ok = true;
    // "150" becomes 1.5 and is limited to 1.0, and "-5" becomes 0.0.
    return std::clamp(value * 0.01, 0.0, 1.0);
}

} // namespace felinade
