#pragma once

#include "plugkit/vst3/Vst3Records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plugkit {

class DspInterface;
class ParamReorder;

namespace vst3 {

// One controller of one MIDI channel, as a VST 3 host maps it to a parameter.
struct MidiController {
    int channel; // 0 .. 15
    int number;  // 0 .. 127 the CCs, then channel pressure and pitch bend (controller::)
    // Its place among every channel's controllers: 0 .. channels * controller::count - 1.
    std::size_t slot;
};

// What a VST 3 host sees of the parameters: the effect's parameters in the VST 2 host order,
// with their internal index as the parameter id, then one hidden, non-automatable parameter
// per MIDI controller of every channel (the 128 CCs, channel pressure and pitch bend), through
// which a VST 3 host delivers controllers (IMidiMapping).
//
// Texts are the VST 2 display texts of the effect's parameters, with a '.' as the decimal
// point whatever the process's locale. Built once the effect's parameters are registered;
// reads the parameters' current values on the caller's thread, never allocates but for texts.
class Vst3ParamList {
public:
    static constexpr ParamId first_midi_id = 0x10000;
    static constexpr int midi_channels = 16;
    static constexpr int nbr_midi_params = midi_channels * controller::count;
    // The VST 2 display text's room: 22 characters and the terminator.
    static constexpr int display_len = 23;

    // dsp and reorder: not owned, outlive the list. The defaults are the parameters' current
    // values: build the list from a fresh effect.
    Vst3ParamList(DspInterface& dsp, const ParamReorder& reorder, bool hide_params);

    std::int32_t get_count() const { return _nbr_visible + nbr_midi_params; }
    // false for an index outside 0 .. count - 1.
    bool fill_info(std::int32_t index, ParameterInfo& info) const;

    // The effect's internal index of an id, or nullopt when the id names none.
    std::optional<int> find_effect_param(ParamId id) const;
    static ParamId get_midi_id(int channel, int controller);
    // The controller of a controller parameter's id, or nullopt.
    static std::optional<MidiController> find_midi_param(ParamId id);

    // Display text of a normalized value; nullopt for an id that names no effect parameter
    // (controller parameters show their value in percent).
    std::optional<std::string> to_text(ParamId id, ParamValue normalized) const;
    // Normalized value of a display text; nullopt when the text is not understood.
    std::optional<ParamValue> from_text(ParamId id, const std::string& text) const;
    // Natural value of a normalized one and back (controller parameters: unchanged).
    ParamValue to_plain(ParamId id, ParamValue normalized) const;
    ParamValue to_normalized(ParamId id, ParamValue plain) const;

private:
    DspInterface& _dsp;
    const ParamReorder& _reorder;
    int _nbr_param;
    int _nbr_visible;
    std::vector<ParamValue> _defaults;
};

// A normalized value from a host brought into [0, 1]; NaN gives fallback.
ParamValue limit_normalized(ParamValue value, ParamValue fallback);

} // namespace vst3
} // namespace plugkit
