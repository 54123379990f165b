/*
 * Supplies the editor with six named parameters and their text conversions, with no sound
 * processing behind them.
 */
#include "felinade/tools/face/FaceDsp.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace felinade::face {

void FaceParam::conv_nat_to_str(char* text, int max_len, double nat_val) const {
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.3f", nat_val);
    plugkit::copy_text_bounded(text, max_len, buffer.data());
}

double FaceParam::conv_str_to_nat(const char* text, bool& ok) const {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The whole text must be a number: "0.5x" and an empty text both clear ok, though a value is
    // still returned.
    ok = end != text && *end == '\0';
    return value;
}

FaceDsp::FaceDsp() {
    constexpr double default_norm = 0.5;
    constexpr std::int32_t level = 0;
    // The order fixes the indices taken by set_norm, and the number of names must equal
    // nbr_params.
    for (const char* name :
         {"Tempo", "Bof", "Gauloises", "Nuclear Power", "Oignons", "Vin Rouge"}) {
        auto param = std::make_shared<FaceParam>(name);
        param->init(default_norm, level);
        add_param(param);
    }
}

void FaceDsp::set_norm(int index, float value) {
    if (index >= 0 && index < nbr_params) {
        use_param(index)->apply_normalized(value);
    }
}

} // namespace felinade::face
