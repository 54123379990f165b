#include "plugkit/NormalizedParamInterface.h"

#include "plugkit/NotifiedInterface.h"

#include <algorithm>
#include <cmath>

namespace plugkit {

void NormalizedParamInterface::init(double nat_default, std::int32_t level_val) {
    nat = nat_default;
    norm = conv_nat_to_norm(nat_default);
    norm_default = norm;
    aux = 0.0f;
    level = level_val;
}

void NormalizedParamInterface::apply_normalized(float norm_val) {
    // Values from hosts, MIDI and chunks enter here: the effect never sees one outside [0, 1],
    // and NaN lands on the default.
    norm = limit_normalized(norm_val, norm_default);
    nat = conv_norm_to_nat(norm);
    update();
    if (notified != nullptr) {
        notified->notify(*this);
    }
}

float NormalizedParamInterface::limit_normalized(float norm_val, float fallback) {
    if (std::isnan(norm_val)) {
        return fallback;
    }
    // Adding +0 turns -0 into +0 and leaves every other value as it is.
    return std::clamp(norm_val, 0.0f, 1.0f) + 0.0f;
}

void copy_text_bounded(char* text, int max_len, const char* source) {
    if (text == nullptr || max_len <= 0) {
        return;
    }
    for (int i = 0; i < max_len; ++i) {
        text[i] = source[i];
        if (source[i] == '\0') {
            break;
        }
    }
    text[max_len - 1] = '\0';
}

} // namespace plugkit
