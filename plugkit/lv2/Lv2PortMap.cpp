/*
 * Works out the port layout and the unit scaling once, in the constructor, from the DSP object's
 * pin groups and parameters; the lookups afterwards only read the stored tables. Factors and
 * symbols are both in parameter index order, so one index serves both. A parameter registered
 * after construction is not seen.
 */
#include "plugkit/lv2/Lv2PortMap.h"

#include "plugkit/DspInterface.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/PinGroup.h"

#include <array>
#include <cctype>

namespace plugkit {

namespace {

constexpr double percent_factor = 100.0;
constexpr int text_len = 64;

// Lists each group's pin count and first port from `first` on; answers the pin count.
std::uint32_t map_groups(DspInterface& dsp, bool inputs, int first,
                         std::vector<std::pair<int, int>>& groups) {
    const int nbr_groups = inputs ? dsp.get_nbr_in_groups() : dsp.get_nbr_out_groups();
    int port = first;
    for (int g = 0; g < nbr_groups; ++g) {
        const PinGroup& group = inputs ? dsp.use_in_group(g) : dsp.use_out_group(g);
        groups.emplace_back(group.get_nbr_pins(), port);
        port += group.get_nbr_pins();
    }
    return static_cast<std::uint32_t>(port - first);
}

} // namespace

Lv2PortMap::Lv2PortMap(DspInterface& dsp) {
    _nbr_audio_in = map_groups(dsp, true, 0, _in_groups);
    // The outputs continue where the inputs end, so the inputs must be counted first. Input groups
    // of 2 and 1 pins are stored as (2, 0) and (1, 2); the first output is then port 3.
    _nbr_audio_out = map_groups(dsp, false, static_cast<int>(_nbr_audio_in), _out_groups);
    for (int i = 0; i < dsp.get_nbr_param(); ++i) {
        const NormalizedParamInterface& param = *dsp.use_param(i);
        _factors.push_back(get_unit(param) == "%" ? percent_factor : 1.0);
        _symbols.push_back(make_symbol(get_name(param)));
    }
}

double Lv2PortMap::to_port(int index, double nat) const {
    return nat * _factors[static_cast<std::size_t>(index)];
}

double Lv2PortMap::from_port(int index, double value) const {
    return value / _factors[static_cast<std::size_t>(index)];
}

bool Lv2PortMap::is_percent(int index) const {
    // Exact comparison holds because the factor is a copy of this constant, not a computed value.
    return _factors[static_cast<std::size_t>(index)] == percent_factor;
}

int Lv2PortMap::get_audio_port(bool input, int group, int pin) const {
    const auto& groups = input ? _in_groups : _out_groups;
    if (group < 0 || group >= static_cast<int>(groups.size())) {
        return -1;
    }
    const auto [nbr_pins, first] = groups[static_cast<std::size_t>(group)];
    // With input groups (2, 0) and (1, 2), group 1 pin 0 is port 2; group 0 pin 2 gives -1 instead
    // of running into the next group's port.
    return pin >= 0 && pin < nbr_pins ? first + pin : -1;
}

std::string Lv2PortMap::make_symbol(const std::string& name) {
    std::string symbol;
    for (const char c : name) {
        // The character functions are undefined for negative values, which a plain char may hold
        // for non-ASCII bytes.
        const auto u = static_cast<unsigned char>(c);
        symbol += std::isalnum(u) != 0 ? static_cast<char>(std::tolower(u)) : '_';
    }
    // An LV2 symbol may not be empty or start with a digit: an empty name gives "_", and "3 Band"
    // gives "_3_band".
    if (symbol.empty() || std::isdigit(static_cast<unsigned char>(symbol.front())) != 0) {
        symbol.insert(symbol.begin(), '_');
    }
    return symbol;
}

std::string Lv2PortMap::get_name(const NormalizedParamInterface& param) {
    std::array<char, text_len> text{};
    param.get_name(text.data(), text_len);
    return text.data();
}

std::string Lv2PortMap::get_unit(const NormalizedParamInterface& param) {
    std::array<char, text_len> text{};
    param.get_unit(text.data(), text_len);
    return text.data();
}

} // namespace plugkit
