/*
 * Keeps the tempo parameter and the shared holder in agreement, in a direction chosen by the
 * host-tempo flag. With the flag clear, update pushes the natural value into the holder; with it
 * set, update pulls the holder's value back and notifies of the change. Until init has supplied a
 * holder, update does nothing.
 */
#include "felinade/params/ParamTempo.h"

#include "felinade/params/ParamText.h"
#include "plugkit/NotifiedInterface.h"
#include "plugkit/PluginInternal.h"

#include <algorithm>
#include <cmath>

namespace felinade {

void ParamTempo::init(double nat_default, std::int32_t level_val, plugkit::TempoHolder* holder) {
    nat = nat_default;
    _holder = holder;
    norm = conv_nat_to_norm(nat_default);
    norm_default = norm;
    aux = 0.0f;
    level = level_val;
}

void ParamTempo::get_name(char* text, int max_len) const {
    plugkit::copy_text_bounded(text, max_len, "Tempo");
}

void ParamTempo::get_unit(char* text, int max_len) const {
    plugkit::copy_text_bounded(text, max_len, "BPM");
}

void ParamTempo::update() {
    if (_holder == nullptr) {
        return;
    }
    if (!_host_tempo) {
        _holder->set(nat);
        return;
    }
    // The 32-bit tolerance widened to 64 bits, as the comparison has always used it.
    constexpr double tolerance = double{0.0001f};
    const double host = _holder->get();
    if (std::fabs(host - nat) > tolerance) {
        nat = host;
        norm = conv_nat_to_norm(host);
        // nat now equals host, so with the holder unchanged this nested call finds no difference
        // and ends the recursion.
        update();
        if (notified != nullptr) {
            notified->notify(*this);
        }
    }
}

// The forward conversion runs in single precision, as stored programs have always been read.
double ParamTempo::conv_norm_to_nat(float norm_val) const {
    constexpr auto span = static_cast<float>(max_bpm - min_bpm);
    constexpr auto low = static_cast<float>(min_bpm);
    // 180 * norm + 60, so 1/3 gives 120 BPM.
    return span * norm_val + low;
}

float ParamTempo::conv_nat_to_norm(double nat_val) const {
    constexpr double per_bpm = 1.0 / (max_bpm - min_bpm);
    return static_cast<float>((nat_val - min_bpm) * per_bpm);
}

void ParamTempo::conv_nat_to_str(char* text, int max_len, double nat_val) const {
    format_param_text(text, max_len, "%.3f", nat_val);
}

double ParamTempo::conv_str_to_nat(const char* text, bool& ok) const {
    double value = 0.0;
    if (!read_param_number(text, value)) {
        return 0.0;
    }
    ok = true;
    return std::clamp(value, min_bpm, max_bpm);
}

void ParamTempo::set_host_tempo(float tempo) {
    if (_holder != nullptr) {
        // The flag has to be set beforehand for this tempo to last: with it clear, the update
        // below writes nat over it.
        _holder->set(tempo);
    }
    update();
}

} // namespace felinade
