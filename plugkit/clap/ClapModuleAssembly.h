#pragma once

#include "plugkit/ProductIdentity.h"
#include "plugkit/clap/ClapPlugin.h"
#include "plugkit/clap/HostDspClap.h"
#include "plugkit/clap/HostGuiClap.h"
#include "plugkit/programs/BankManager.h"

#include <memory>
#include <type_traits>

namespace plugkit {

// Assembles one plug-in for a CLAP host, the way the factory's create_plugin does: the DSP
// object and its host services, the editor object (when Gui is not void), its host services
// and the platform's editor shell, and the adapter; connects them without calling the host.
// The host's init call then starts it. Raises what the construction raises; the factory turns
// that into a null answer.
//
// Dsp derives from DspInterface and MidiReceiverInterface; Shell from ClapEditorShell with the
// constructor (GuiInterface&, const ProductIdentity&). nbr_values: the parameter values of the
// one program, all 0.0 (the "Default" program).
template <class Dsp, class Gui, class Shell, int nbr_values>
struct ClapModuleAssembly {
    static const clap::Plugin* create(const clap::Host* host,
                                      const clap::PluginDescriptor* descriptor) {
        BankManager bank;
        bank.set_nbr_programs(1);
        bank.use_program(0).use_values().assign(static_cast<std::size_t>(nbr_values), 0.0f);
        auto dsp = std::make_unique<Dsp>();
        auto host_dsp = std::make_unique<HostDspClap>();
        std::unique_ptr<GuiInterface> gui;
        std::unique_ptr<HostGuiClap> host_gui;
        if constexpr (!std::is_void_v<Gui>) {
            gui = std::make_unique<Gui>();
            host_gui = std::make_unique<HostGuiClap>();
        }
        Dsp* dsp_ptr = dsp.get();
        GuiInterface* gui_ptr = gui.get();
        auto plugin = std::make_unique<ClapPlugin>(host, descriptor, std::move(dsp), std::move(gui),
                                                   dsp_ptr, bank);
        host_dsp->set_plugin(plugin.get());
        dsp_ptr->set_host(host_dsp.release());
        if constexpr (!std::is_void_v<Gui>) {
            host_gui->set_plugin(plugin.get());
            gui_ptr->set_host(host_gui.release());
            dsp_ptr->set_gui(gui_ptr);
            gui_ptr->set_dsp(dsp_ptr);
            plugin->set_editor_shell(
                std::make_unique<Shell>(*gui_ptr, ProductIdentity::of(*dsp_ptr)));
        }
        return plugin.release()->use_record();
    }
};

} // namespace plugkit
