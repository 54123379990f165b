#pragma once

#include "plugkit/clap/ClapAbi.h"

#include <cstdint>
#include <vector>

namespace plugkit {

class DspInterface;
class ParamReorder;

// The parameters as a CLAP host sees them. A parameter's id is its internal index, which never
// changes (projects store ids); its position in the list is the host order of the parameter
// order map. Values are the parameters' natural values (BPM, the percent parameters' 0..1, the
// switch's 0 or 1); texts are the VST 2 display texts, read back as a VST 2 host's text entry
// is read.
//
// Never allocates after construction; reads only what stays fixed between the DSP object's
// init and exit, and the parameters' relaxed atomic values. Any thread.
class ClapParamTable {
public:
    // The longest display text, terminator included: the VST 2 module's bound.
    static constexpr int text_capacity = 23;

    // dsp and reorder: not owned, initialised; hidden: no parameter is shown to the host.
    ClapParamTable(DspInterface& dsp, const ParamReorder& reorder, bool hidden);

    std::uint32_t count() const { return _hidden ? 0 : static_cast<std::uint32_t>(_ranges.size()); }
    bool get_info(std::uint32_t position, clap::ParamInfo& info) const;
    // The internal index of id, or -1 when there is no such parameter.
    int find(clap::Id id) const;

    bool get_value(clap::Id id, double& value) const;
    bool value_to_text(clap::Id id, double value, char* text, std::uint32_t capacity) const;
    bool text_to_value(clap::Id id, const char* text, double& value) const;

    // A host value of parameter index brought into its range (NaN stays NaN, for the command
    // path's rule) and made normalized.
    float to_normalized(int index, double value) const;
    // The value the host should see for a normalized value.
    double to_plain(int index, float normalized) const;

private:
    struct Range {
        double min;
        double max;
        bool stepped;
    };

    double limit(int index, double value) const;

    DspInterface& _dsp;
    const ParamReorder& _reorder;
    bool _hidden;
    std::vector<Range> _ranges; // by internal index
};

} // namespace plugkit
