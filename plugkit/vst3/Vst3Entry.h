#pragma once

#include "plugkit/programs/BankManager.h"
#include "plugkit/vst3/HostDspVst3.h"
#include "plugkit/vst3/Vst3Component.h"
#include "plugkit/vst3/Vst3Plugin.h"

#include <memory>

namespace plugkit::vst3 {

// One adapter with its effect of the DSP class Dsp (derived from DspInterface and
// MidiReceiverInterface), assembled as the VST 2 module assembles one: the DSP object and its
// host services, the one-program bank (nbr_values values, all 0.0), the adapter; then the
// adapter's init. Throws when a step fails; what was made is destroyed.
template <class Dsp, int nbr_values>
std::unique_ptr<Vst3Plugin> make_plugin() {
    auto dsp = std::make_unique<Dsp>();
    auto host = std::make_unique<HostDspVst3>();
    BankManager bank;
    bank.set_nbr_programs(1);
    bank.use_program(0).use_values().assign(static_cast<std::size_t>(nbr_values), 0.0f);
    Dsp* receiver = dsp.get();
    auto plugin = std::make_unique<Vst3Plugin>(std::move(dsp), receiver, bank);
    host->set_plugin(plugin.get());
    receiver->set_host(host.release());
    plugin->init();
    return plugin;
}

// A new component of the DSP class Dsp, for the factory's class recipe.
template <class Dsp, int nbr_values>
UnknownInterface* create_component() {
    return static_cast<ComponentInterface*>(new Vst3Component(&make_plugin<Dsp, nbr_values>));
}

} // namespace plugkit::vst3
