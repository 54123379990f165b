/*
 * Works out and prints the MIDI control map that results from a config file, using a MIDI manager
 * and settings manager of its own. The hosted effect supplies the parameter count, names and
 * vendor; ParamCountDsp passes the count and identity on to the managers. Default bindings are set
 * first, the file is loaded over them, and the result is listed by target.
 */
#include "host/render/ControlMapInfo.h"

#include "plugkit/InfoKeys.h"
#include "plugkit/NeutralDspBase.h"
#include "plugkit/midi/ControlMapText.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/settings/SettingMgr.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace render {

namespace {

// The parameter count is all the MIDI manager asks of the effect for its map; the settings
// manager asks for the names that make the file's section name.
class ParamCountDsp : public plugkit::NeutralDspBase {
public:
    ParamCountDsp(int count, std::string maker, std::string product)
        : _count(count), _maker(std::move(maker)), _product(std::move(product)) {}
    void exit() override {}
    int get_nbr_param() const override { return _count; }
    std::string get_info_string(const std::string& key) const override {
        if (key == plugkit::info_key::plugin_name) {
            return _product;
        }
        return key == plugkit::info_key::manufacturer ? _maker : std::string();
    }
    plugkit::NormalizedParamInterface* use_param(int /*index*/) override { return nullptr; }
    void get_param_values(plugkit::ProgramSlot& /*program*/) const override {}
    void get_param_values_generic(plugkit::ProgramSlot& /*program*/) const override {}

private:
    int _count;
    std::string _maker;
    std::string _product;
};

} // namespace

void print_control_map(vst2host::HostedEffect& effect, const std::string& config_file) {
    const int count = effect.get_nbr_params();
    // Declared before both managers, which receive it, so that it is destroyed after them.
    ParamCountDsp dsp(count, effect.get_vendor(), effect.get_effect_name());
    plugkit::MidiMgr midi;
    midi.setup(nullptr, &dsp, nullptr, nullptr);
    midi.reset_control_map();
    for (int k = 0; k < count; ++k) {
        // Adds as many extra targets as there are parameters: with a count of 6, NRPN 6 to 11
        // reach targets 6 to 11. This must come after the reset and before the load, so that the
        // file can override it.
        midi.bind(count + k, plugkit::midi_key::kind_nrpn, count + k);
    }
    plugkit::SettingMgr settings;
    settings.init(dsp);
    settings.add_client(midi);
    // A failed load does not stop the listing; the heading reports it.
    const std::int32_t status = settings.load_file(config_file);

    std::vector<std::pair<std::int32_t, std::int32_t>> entries; // target, key
    for (const auto& [key, target] : midi.get_control_map()) {
        entries.emplace_back(target, key);
    }
    // Several keys may share a target; the stable sort keeps those in the map's own order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::printf("control map (after %s%s):\n", config_file.c_str(),
                status == 0 ? "" : ", which did not load");
    for (const auto& [target, key] : entries) {
        const std::string name =
            target < count ? effect.get_param_name(target) : "extra " + std::to_string(target);
        std::printf("  %-16s %s\n", name.c_str(),
                    plugkit::control_map_text::describe_key(key).c_str());
    }
}

} // namespace render
