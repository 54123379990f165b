/*
 * Holds the number formatting and parsing that the parameter classes share for their display
 * texts.
 */
#include "felinade/params/ParamText.h"

#include "plugkit/NormalizedParamInterface.h"

#include <cmath>

namespace felinade {

void format_param_text(char* text, int max_len, const char* format, double value) {
    constexpr int local_len = 16;
    char local[local_len];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // A longer result is cut to 15 characters plus the terminator.
    std::snprintf(local, local_len, format, value);
#pragma GCC diagnostic pop
    local[local_len - 1] = '\0';
    plugkit::copy_text_bounded(text, max_len, local);
}

bool read_param_number(const char* text, double& value) {
    if (text == nullptr) {
        return false;
    }
    double parsed = 0.0;
    // Leading blanks are skipped and trailing text is ignored, so "50.00 %" reads as 50; on
    // failure value stays untouched.
    if (std::sscanf(text, "%lf", &parsed) != 1 || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

} // namespace felinade
