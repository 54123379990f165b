#pragma once

#include "plugkit/DspInterface.h"
#include "plugkit/GuiInterface.h"
#include "plugkit/MidiReceiverInterface.h"
#include "plugkit/programs/BankManager.h"
#include "plugkit/vst2/Vst2Abi.h"
#include "plugkit/vst2/Vst2HostCallback.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace plugkit {

// What a module entry needs to know besides the classes it assembles.
struct Vst2ModuleRecipe {
    std::int32_t unique_id = 0;
    std::string registry_root;
    int nbr_values = 0; // parameter values of the template bank's one program
};

// Assembles one plug-in for a host, the way a module entry does: asks the host for its
// version (0: null, nothing created), creates the DSP object and its host services, the
// editor object (when Gui is not void) and its host services, and the adapter; connects them,
// initialises and starts the adapter and selects program 0. Any error during assembly
// destroys what was created and answers null, so no error reaches the host.
//
// Dsp derives from DspInterface and MidiReceiverInterface; Plugin from Vst2PlatformPlugin
// with the constructor (callback, dsp, gui, receiver, bank, unique id); HostDsp and HostGui
// have set_plugin(Plugin*).
template <class Dsp, class Gui, class Plugin, class HostDsp, class HostGui>
vst2::EffectRecord* assemble_vst2_plugin(vst2::HostCallbackFn callback,
                                         const Vst2ModuleRecipe& recipe) {
    if (callback == nullptr ||
        vst2::Vst2HostCallback::call_without_effect(callback, vst2::HostOp::version) == 0) {
        return nullptr;
    }
    std::unique_ptr<Plugin> plugin;
    try {
        BankManager bank;
        auto dsp = std::make_unique<Dsp>();
        std::unique_ptr<GuiInterface> gui;
        auto host_dsp = std::make_unique<HostDsp>();
        std::unique_ptr<HostGui> host_gui;
        if constexpr (!std::is_void_v<Gui>) {
            gui = std::make_unique<Gui>();
            host_gui = std::make_unique<HostGui>();
        }
        bank.set_nbr_programs(1);
        bank.use_program(0).use_values().assign(static_cast<std::size_t>(recipe.nbr_values), 0.0f);

        // The adapter owns the DSP and editor objects from its constructor's call on, also
        // when that constructor throws.
        Dsp* dsp_ptr = dsp.get();
        GuiInterface* gui_ptr = gui.get();
        MidiReceiverInterface* receiver = dsp_ptr;
        plugin = std::make_unique<Plugin>(callback, std::move(dsp), std::move(gui), receiver, bank,
                                          recipe.unique_id);

        host_dsp->set_plugin(plugin.get());
        dsp_ptr->set_host(host_dsp.release());
        if constexpr (!std::is_void_v<Gui>) {
            host_gui->set_plugin(plugin.get());
            gui_ptr->set_host(host_gui.release());
            dsp_ptr->set_gui(gui_ptr);
            gui_ptr->set_dsp(dsp_ptr);
        }
        plugin->set_registry_root(recipe.registry_root);
        plugin->init();
        plugin->start();
        plugin->set_program(0);
        return plugin.release()->use_effect_record();
    } catch (...) {
        // unique_ptr members destroy the adapter (and what it owns) or the loose objects.
        return nullptr;
    }
}

} // namespace plugkit
