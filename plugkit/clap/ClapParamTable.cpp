/*
 * Translates between the host's parameter ids, values and texts and the DSP object's parameters.
 * The constructor asks each parameter once for the natural values at its two ends, and limit()
 * then holds the values passed on to that range, whole for stepped parameters. Ids are internal
 * indices and go through find(), which refuses unknown or hidden ones; positions go through the
 * order map in get_info(). limit(), to_normalized() and to_plain() check no index, so their
 * callers must bring a valid one.
 */
#include "plugkit/clap/ClapParamTable.h"

#include "plugkit/DspInterface.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/commands/ParamReorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plugkit {

namespace {

// Whole numbers are rounded halves up, as the VST 2 parameter properties round them.
double round_half_up(double value) {
    // 2.5 becomes 3 and -2.5 becomes -2, where std::round would give -3.
    return std::floor(value + 0.5);
}

} // namespace

ClapParamTable::ClapParamTable(DspInterface& dsp, const ParamReorder& reorder, bool hidden)
    : _dsp(dsp), _reorder(reorder), _hidden(hidden) {
    const int nbr = dsp.get_nbr_param();
    _ranges.reserve(static_cast<std::size_t>(nbr));
    for (int i = 0; i < nbr; ++i) {
        const NormalizedParamInterface& param = *dsp.use_param(i);
        const bool stepped = param.get_type() == NormalizedParamInterface::type_integer;
        double a = param.conv_norm_to_nat(0.0f);
        double b = param.conv_norm_to_nat(1.0f);
        if (stepped) {
            // Whole ends keep limit() inside the range: with an end left at 3.6, a value clamped
            // there would round to 4.
            a = round_half_up(a);
            b = round_half_up(b);
        }
        // A natural value may fall as the normalized one rises; std::clamp needs the lower end
        // first.
        _ranges.push_back({std::min(a, b), std::max(a, b), stepped});
    }
}

int ClapParamTable::find(clap::Id id) const {
    return !_hidden && id < _ranges.size() ? static_cast<int>(id) : -1;
}

double ClapParamTable::limit(int index, double value) const {
    const Range& range = _ranges[static_cast<std::size_t>(index)];
    if (std::isnan(value)) {
        return value;
    }
    // Clamped, then rounded: in a stepped range of 0 to 3, 7.2 gives 3 and 1.5 gives 2.
    value = std::clamp(value, range.min, range.max);
    return range.stepped ? round_half_up(value) : value;
}

bool ClapParamTable::get_info(std::uint32_t position, clap::ParamInfo& info) const {
    if (position >= count()) {
        return false;
    }
    const int index = _reorder.to_internal(static_cast<int>(position));
    const NormalizedParamInterface& param = *_dsp.use_param(index);
    const Range& range = _ranges[static_cast<std::size_t>(index)];
    std::memset(&info, 0, sizeof(info));
    info.id = static_cast<clap::Id>(index);
    info.flags =
        clap::param_flag::is_automatable | (range.stepped ? clap::param_flag::is_stepped : 0);
    info.cookie = nullptr;
    param.get_name(info.name, static_cast<int>(clap::name_size));
    info.min_value = range.min;
    info.max_value = range.max;
    info.default_value = limit(index, param.conv_norm_to_nat(param.norm_default));
    return true;
}

bool ClapParamTable::get_value(clap::Id id, double& value) const {
    const int index = find(id);
    if (index < 0) {
        return false;
    }
    value = limit(index, _dsp.use_param(index)->nat);
    return true;
}

bool ClapParamTable::value_to_text(clap::Id id, double value, char* text,
                                   std::uint32_t capacity) const {
    const int index = find(id);
    if (index < 0 || text == nullptr || capacity == 0 || !std::isfinite(value)) {
        return false;
    }
    // The smaller bound wins: a host buffer of 256 gives 23, one of 8 gives 8.
    const int len = static_cast<int>(std::min<std::uint32_t>(capacity, text_capacity));
    _dsp.use_param(index)->conv_nat_to_str(text, len, limit(index, value));
    return true;
}

bool ClapParamTable::text_to_value(clap::Id id, const char* text, double& value) const {
    const int index = find(id);
    if (index < 0 || text == nullptr) {
        return false;
    }
    bool ok = false;
    const double nat = _dsp.use_param(index)->conv_str_to_nat(text, ok);
    if (!ok || !std::isfinite(nat)) {
        return false;
    }
    // A number outside the range is not refused but limited; on failure value keeps what the
    // caller had in it.
    value = limit(index, nat);
    return true;
}

float ClapParamTable::to_normalized(int index, double value) const {
    const double limited = limit(index, value);
    // NaN skips the conversion and is handed on as NaN.
    return std::isnan(limited) ? static_cast<float>(limited)
                               : _dsp.use_param(index)->conv_nat_to_norm(limited);
}

double ClapParamTable::to_plain(int index, float normalized) const {
    return limit(index, _dsp.use_param(index)->conv_norm_to_nat(normalized));
}

} // namespace plugkit
