/*
 * Keeps the parameters, their modulation views and the count in step: add_param grows all three
 * and exit empties them together.
 */
#include "plugkit/PluginInternal.h"

#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/programs/ProgramSlot.h"

namespace plugkit {

void PluginInternal::exit() {
    _params.clear();
    _midi_mod_views.clear();
    _nbr_param = 0;
}

void PluginInternal::get_param_values_generic(ProgramSlot& program) const {
    auto& values = program.use_values();
    // Resizing drops surplus values left from an earlier use.
    values.resize(static_cast<std::size_t>(_nbr_param));
    for (int i = 0; i < _nbr_param; ++i) {
        values[static_cast<std::size_t>(i)] = _params[static_cast<std::size_t>(i)]->norm;
    }
}

NormalizedParamInterface* PluginInternal::use_param(int index) {
    // A negative index wraps to a huge size_t, so at() throws for it too.
    return _params.at(static_cast<std::size_t>(index)).get();
}

void PluginInternal::add_param(std::shared_ptr<NormalizedParamInterface> param) {
    _params.push_back(std::move(param));
    _midi_mod_views.push_back(nullptr);
    ++_nbr_param;
}

} // namespace plugkit
