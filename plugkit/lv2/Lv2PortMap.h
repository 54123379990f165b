#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plugkit {

class DspInterface;
class NormalizedParamInterface;

// Where the DSP object's pins and parameters sit among the LV2 ports, and how a parameter's
// normalized value becomes a control port's value. Shared by the description writer and the
// adapter so that the two cannot disagree.
//
// Order: the audio inputs (every pin of every input group), the audio outputs, one control
// input per parameter (internal index order), the atom input, the atom output.
//
// A control port carries the natural value, except that a parameter whose unit is "%" carries
// 100 times it (units:pc).
class Lv2PortMap {
public:
    // Reads the pin groups and the registered parameters (after the DSP object's init).
    explicit Lv2PortMap(DspInterface& dsp);

    std::uint32_t get_nbr_audio_in() const { return _nbr_audio_in; }
    std::uint32_t get_nbr_audio_out() const { return _nbr_audio_out; }
    std::uint32_t get_nbr_params() const { return static_cast<std::uint32_t>(_factors.size()); }
    std::uint32_t first_audio_out() const { return _nbr_audio_in; }
    std::uint32_t first_control() const { return _nbr_audio_in + _nbr_audio_out; }
    std::uint32_t atom_in() const { return first_control() + get_nbr_params(); }
    std::uint32_t atom_out() const { return atom_in() + 1; }
    std::uint32_t get_nbr_ports() const { return atom_out() + 1; }

    // Port value of a natural value, and natural value of a port value (parameter index).
    double to_port(int index, double nat) const;
    double from_port(int index, double value) const;
    bool is_percent(int index) const;
    // Audio port of pin `pin` of group `group` (inputs or outputs), or -1 when there is none.
    int get_audio_port(bool input, int group, int pin) const;

    // The control ports' symbols, in parameter order.
    const std::vector<std::string>& get_symbols() const { return _symbols; }

    // "Nuclear Power" -> "nuclear_power": lower-case letters and digits, every other
    // character an underscore; a leading digit gets an underscore before it.
    static std::string make_symbol(const std::string& name);
    // The parameter's name and unit texts.
    static std::string get_name(const NormalizedParamInterface& param);
    static std::string get_unit(const NormalizedParamInterface& param);

private:
    std::uint32_t _nbr_audio_in = 0;
    std::uint32_t _nbr_audio_out = 0;
    std::vector<double> _factors;
    std::vector<std::string> _symbols;
    // Per group: its pin count and the audio port of its first pin.
    std::vector<std::pair<int, int>> _in_groups;
    std::vector<std::pair<int, int>> _out_groups;
};

} // namespace plugkit
