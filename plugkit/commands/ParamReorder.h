#pragma once

#include "basic/SettingClientInterface.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plugkit {

class DspInterface;

// The order in which the host sees the parameters: host index <-> internal index.
// Both maps are always exact inverses covering every index below the parameter count.
//
// The maps change only in init and load_settings, which run before processing starts;
// to_host and to_internal are then read from any thread without synchronisation.
//
// Setting "parameter_reorder_map": a list whose item k names the internal index shown at host
// position k, as "<index>_<name>" (only the leading decimal number is read).
class ParamReorder : public basic::SettingClientInterface {
public:
    static constexpr const char* setting_key = "parameter_reorder_map";

    // Identity order over dsp's parameters.
    void init(DspInterface& dsp);

    // An index outside 0 .. count - 1 is answered unchanged.
    int to_host(int internal_index) const;
    int to_internal(int host_index) const;
    int get_nbr_param() const { return _count; }

    // Builds the maps from a list of items (nullopt: an item that is not a text). Invalid,
    // duplicate and missing items are filled so that the maps stay inverses; surplus items
    // are ignored.
    void set_order(const std::vector<std::optional<std::string>>& items);

    int save_settings(basic::ConfKeyMulti& block) override;
    int load_settings(const basic::ConfKeyMulti& block) override;

private:
    static constexpr int unassigned = -1;

    DspInterface* _dsp = nullptr;
    int _count = 0;
    std::vector<std::int32_t> _host_of_internal;
    std::vector<std::int32_t> _internal_of_host;
};

} // namespace plugkit
