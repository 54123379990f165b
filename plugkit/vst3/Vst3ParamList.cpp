/*
 * Presents the effect's parameters and the MIDI controllers to the host as one list. Indexes run
 * over the visible effect parameters and then the controllers, while ids are separate: internal
 * indexes from 0, controller ids from first_midi_id. The conversions try find_effect_param first
 * and find_midi_param second, and hand numbers from the host through limit_normalized before a
 * parameter sees them.
 */
#include "plugkit/vst3/Vst3ParamList.h"

#include "plugkit/DspInterface.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/commands/ParamReorder.h"
#include "plugkit/vst3/Vst3Text.h"

#include <clocale>
#include <cmath>
#include <cstring>

namespace plugkit::vst3 {

namespace {

constexpr int name_len = 64;
constexpr int short_title_len = 8; // the VST 2 short label: 7 characters
constexpr double midi_steps = 127.0;

// The parameters format and read numbers with the process's locale; hosts exchange them with
// a '.' whatever the locale, so the locale's decimal point is swapped for '.' and back.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    // An empty search text would match at the same place forever.
    if (from.empty() || from == to) {
        return text;
    }
    // Resumes after the inserted text, so a replacement that contains the search text is not
    // replaced again.
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
    return text;
}

// Returns a copy, because the storage behind localeconv can change with the locale.
std::string locale_decimal_point() {
    const std::lconv* conv = std::localeconv();
    return conv != nullptr && conv->decimal_point != nullptr ? conv->decimal_point : ".";
}

std::string to_c_locale(const std::string& text) {
    return replace_all(text, locale_decimal_point(), ".");
}

std::string from_c_locale(const std::string& text) {
    return replace_all(text, ".", locale_decimal_point());
}

// get selects the getter, so name and unit share this code. len counts the terminator, and the
// last byte is forced to zero in case the getter fills the buffer.
std::string param_text(const NormalizedParamInterface& param,
                       void (NormalizedParamInterface::*get)(char*, int) const, int len) {
    std::vector<char> text(static_cast<std::size_t>(len), '\0');
    (param.*get)(text.data(), len);
    text.back() = '\0';
    return text.data();
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
long round_half_up(double value) {
    return static_cast<long>(std::floor(value + 0.5));
}

} // namespace

ParamValue limit_normalized(ParamValue value, ParamValue fallback) {
    // Tested first because NaN fails both comparisons below and would pass through unchanged.
    // Infinities end at 0 or 1.
    if (std::isnan(value)) {
        return fallback;
    }
    return value <= 0.0 ? 0.0 : (value >= 1.0 ? 1.0 : value);
}

// Hiding sets just the visible count to 0, which moves the controllers to index 0. Defaults are
// still collected for every parameter and are indexed by internal index, not by host position.
Vst3ParamList::Vst3ParamList(DspInterface& dsp, const ParamReorder& reorder, bool hide_params)
    : _dsp(dsp), _reorder(reorder), _nbr_param(dsp.get_nbr_param()),
      _nbr_visible(hide_params ? 0 : dsp.get_nbr_param()) {
    for (int i = 0; i < _nbr_param; ++i) {
        _defaults.push_back(_dsp.use_param(i)->norm);
    }
}

bool Vst3ParamList::fill_info(std::int32_t index, ParameterInfo& info) const {
    if (index < 0 || index >= get_count()) {
        return false;
    }
    // Fields not set below stay zero, such as a step count of 0 for a continuous parameter.
    std::memset(&info, 0, sizeof(info));
    info.unit_id = root_unit;
    if (index >= _nbr_visible) {
        // With 10 visible parameters and 130 controllers per channel, index 147 gives 137, which
        // is channel 1, controller 7, titled "MIDI CC 7 ch 2".
        const int midi = index - _nbr_visible;
        const int channel = midi / controller::count;
        const int number = midi % controller::count;
        info.id = get_midi_id(channel, number);
        std::string title = "MIDI ";
        title += number == controller::after_touch
                     ? "Aftertouch"
                     : (number == controller::pitch_bend ? "Pitch Bend"
                                                         : "CC " + std::to_string(number));
        title += " ch " + std::to_string(channel + 1);
        copy_to_utf16(title, info.title, string128_units);
        copy_to_utf16(title.substr(0, short_title_len - 1), info.short_title, string128_units);
        // Hidden and not automatable: the host moves them for mapped controllers alone.
        info.flags = param_flag::is_hidden;
        info.default_normalized_value = number == controller::pitch_bend ? 0.5 : 0.0;
        return true;
    }
    // The position follows the host order but the id is the internal index, so reordering the list
    // leaves ids unchanged.
    const int internal = _reorder.to_internal(index);
    const NormalizedParamInterface& param = *_dsp.use_param(internal);
    info.id = static_cast<ParamId>(internal);
    const std::string title = param_text(param, &NormalizedParamInterface::get_name, name_len);
    copy_to_utf16(title, info.title, string128_units);
    copy_to_utf16(title.substr(0, short_title_len - 1), info.short_title, string128_units);
    copy_to_utf16(param_text(param, &NormalizedParamInterface::get_unit, display_len), info.units,
                  string128_units);
    info.default_normalized_value = _defaults[static_cast<std::size_t>(internal)];
    info.flags = param.is_automatable() ? param_flag::can_automate : 0;
    if (param.get_type() == NormalizedParamInterface::type_integer) {
        // Rounding each end absorbs float error, and labs allows a range that runs downwards. A
        // range of 0 to 3 gives 3 steps, thus four values.
        const long a = round_half_up(param.conv_norm_to_nat(0.0f));
        const long b = round_half_up(param.conv_norm_to_nat(1.0f));
        info.step_count = static_cast<std::int32_t>(std::labs(b - a));
        if (info.step_count == 1) {
            info.flags |= param_flag::is_list; // a switch: its two display texts
        }
    }
    return true;
}

// With hidden parameters this finds nothing, so their ids count as unknown in the conversions too.
std::optional<int> Vst3ParamList::find_effect_param(ParamId id) const {
    if (id < static_cast<ParamId>(_nbr_visible)) {
        return static_cast<int>(id);
    }
    return std::nullopt;
}

// Channel 1, controller 7 gives 0x10000 + 137 = 0x10089. Arguments are not checked: a controller
// number of controller::count or more would land on the next channel's ids.
ParamId Vst3ParamList::get_midi_id(int channel, int controller) {
    return first_midi_id + static_cast<ParamId>(channel * controller::count + controller);
}

// Inverse of get_midi_id. The lower bound is tested before the subtraction, which would wrap for a
// smaller unsigned id.
std::optional<MidiController> Vst3ParamList::find_midi_param(ParamId id) {
    if (id < first_midi_id || id >= first_midi_id + static_cast<ParamId>(nbr_midi_params)) {
        return std::nullopt;
    }
    const auto slot = static_cast<int>(id - first_midi_id);
    return MidiController{slot / controller::count, slot % controller::count,
                          static_cast<std::size_t>(slot)};
}

std::optional<std::string> Vst3ParamList::to_text(ParamId id, ParamValue normalized) const {
    if (const auto index = find_effect_param(id)) {
        const NormalizedParamInterface& param = *_dsp.use_param(*index);
        // NaN shows the text of the default value.
        const auto norm = static_cast<float>(
            limit_normalized(normalized, _defaults[static_cast<std::size_t>(*index)]));
        char text[display_len] = {};
        param.conv_nat_to_str(text, display_len, param.conv_norm_to_nat(norm));
        text[display_len - 1] = '\0';
        return to_c_locale(text);
    }
    if (find_midi_param(id)) {
        // Controllers read as 0 to 127: 0.5 gives 63.5, shown as 64.
        return std::to_string(round_half_up(limit_normalized(normalized, 0.0) * midi_steps));
    }
    return std::nullopt;
}

std::optional<ParamValue> Vst3ParamList::from_text(ParamId id, const std::string& text) const {
    if (const auto index = find_effect_param(id)) {
        const NormalizedParamInterface& param = *_dsp.use_param(*index);
        bool ok = false;
        // The parameter parses with the process's locale, so '.' becomes the local decimal point
        // first.
        const double nat = param.conv_str_to_nat(from_c_locale(text).c_str(), ok);
        if (!ok) {
            return std::nullopt;
        }
        return limit_normalized(param.conv_nat_to_norm(nat), 0.0);
    }
    if (find_midi_param(id)) {
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // No digits were read. Text after a number is ignored, so "64 x" counts as 64, and "200"
        // is limited to 1.
        if (end == text.c_str()) {
            return std::nullopt;
        }
        return limit_normalized(static_cast<double>(value) / midi_steps, 0.0);
    }
    return std::nullopt;
}

// An id that names no visible effect parameter gets its value back unlimited.
ParamValue Vst3ParamList::to_plain(ParamId id, ParamValue normalized) const {
    if (const auto index = find_effect_param(id)) {
        const auto norm = static_cast<float>(
            limit_normalized(normalized, _defaults[static_cast<std::size_t>(*index)]));
        return _dsp.use_param(*index)->conv_norm_to_nat(norm);
    }
    return normalized;
}

ParamValue Vst3ParamList::to_normalized(ParamId id, ParamValue plain) const {
    if (const auto index = find_effect_param(id)) {
        // NaN and infinities have no natural meaning, so they give the default and never reach the
        // parameter's conversion.
        if (!std::isfinite(plain)) {
            return _defaults[static_cast<std::size_t>(*index)];
        }
        return limit_normalized(_dsp.use_param(*index)->conv_nat_to_norm(plain), 0.0);
    }
    return plain;
}

} // namespace plugkit::vst3
