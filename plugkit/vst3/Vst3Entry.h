#pragma once

#include "plugkit/frontend/FrontEndCore.h"
#include "plugkit/jobs/JobRunner.h"
#include "plugkit/programs/BankManager.h"
#include "plugkit/vst3/HostDspVst3.h"
#include "plugkit/vst3/HostGuiVst3.h"
#include "plugkit/vst3/Vst3Component.h"
#include "plugkit/vst3/Vst3Plugin.h"
#include "plugkit/vst3/Vst3ViewPlatform.h"

#include <memory>
#include <type_traits>

namespace plugkit::vst3 {

// One adapter with its effect, assembled as the VST 2 module assembles one: the DSP object of
// class Dsp (derived from DspInterface and MidiReceiverInterface) and its host services, the
// editor object of class Gui (void: none) and its host services, the one-program bank
// (nbr_values values, all 0.0), the background worker and the adapter, connected; then the
// adapter's init. Throws when a step fails; what was made is destroyed.
template <class Dsp, class Gui, int nbr_values>
std::unique_ptr<Vst3Plugin> make_plugin() {
    FrontEndParts parts;
    auto dsp = std::make_unique<Dsp>();
    Dsp* dsp_ptr = dsp.get();
    auto host_dsp = std::make_unique<HostDspVst3>();
    std::unique_ptr<HostGuiVst3> host_gui;
    GuiInterface* gui_ptr = nullptr;
    if constexpr (!std::is_void_v<Gui>) {
        auto gui = std::make_unique<Gui>();
        gui_ptr = gui.get();
        parts.gui = std::move(gui);
        host_gui = std::make_unique<HostGuiVst3>();
    }
    parts.dsp = std::move(dsp);
    parts.midi_receiver = dsp_ptr;
    parts.bank.set_nbr_programs(1);
    parts.bank.use_program(0).use_values().assign(static_cast<std::size_t>(nbr_values), 0.0f);
    parts.worker = make_platform_bkg_thread();

    auto plugin = std::make_unique<Vst3Plugin>(std::move(parts), &get_view_platform());
    host_dsp->set_plugin(plugin.get());
    dsp_ptr->set_host(host_dsp.release());
    if (gui_ptr != nullptr) {
        host_gui->set_plugin(plugin.get());
        gui_ptr->set_host(host_gui.release());
        dsp_ptr->set_gui(gui_ptr);
        gui_ptr->set_dsp(dsp_ptr);
    }
    plugin->init();
    return plugin;
}

// A new component of that effect, for the factory's class recipe.
template <class Dsp, class Gui, int nbr_values>
UnknownInterface* create_component() {
    return static_cast<ComponentInterface*>(
        new Vst3Component(&make_plugin<Dsp, Gui, nbr_values>, get_view_platform()));
}

} // namespace plugkit::vst3
