#pragma once

#include "plugkit/ProductIdentity.h"
#include "plugkit/lv2/HostGuiLv2.h"
#include "plugkit/lv2/Lv2Ui.h"

#include <lv2/ui/ui.h>

#include <memory>

namespace widgetry {
class WindowInterface;
}

namespace plugkit {

// The UI descriptor's operations that do not depend on the editor class. Every one catches
// what is raised below it.
namespace lv2_ui_entry {
void cleanup(LV2UI_Handle ui);
void port_event(LV2UI_Handle ui, std::uint32_t port, std::uint32_t size, std::uint32_t format,
                const void* buffer);
// ui:idleInterface and opts:interface (the scale factor).
const void* extension_data(const char* uri);
// The host's features the UI uses; map is null when the host gives none.
Lv2Ui::HostFeatures find_features(const LV2_Feature* const* features);
// A toolkit window of the platform for the editor object (owned by the caller).
widgetry::WindowInterface* make_window(const ProductIdentity& identity);
} // namespace lv2_ui_entry

// The X11 UI of the plug-in plugin_uri: the editor class Gui over a DSP object of class Dsp
// that only holds the values (Lv2Ui). instantiate answers null without urid:map, or when any
// step raises.
template <class Dsp, class Gui, const char* const& ui_uri>
class Lv2UiEntry {
public:
    static const LV2UI_Descriptor* get_descriptor() { return &descriptor; }

private:
    static LV2UI_Handle instantiate(const LV2UI_Descriptor* /*descriptor*/, const char* plugin_uri,
                                    const char* /*bundle_path*/, LV2UI_Write_Function write,
                                    LV2UI_Controller controller, LV2UI_Widget* widget,
                                    const LV2_Feature* const* features) {
        const Lv2Ui::HostFeatures host = lv2_ui_entry::find_features(features);
        if (host.map == nullptr || write == nullptr || plugin_uri == nullptr) {
            return nullptr;
        }
        try {
            auto dsp = std::make_unique<Dsp>();
            auto gui = std::make_unique<Gui>();
            auto host_gui = std::make_unique<HostGuiLv2>();
            HostGuiLv2* services = host_gui.get();
            gui->set_window(lv2_ui_entry::make_window(ProductIdentity::of(*dsp)));
            gui->set_host(host_gui.release());
            gui->set_dsp(dsp.get());
            auto ui =
                std::make_unique<Lv2Ui>(dsp.get(), gui.get(), write, controller, host, plugin_uri);
            dsp.release(); // the UI adapter owns both from here on
            gui.release();
            services->set_ui(ui.get());
            ui->open();
            if (widget != nullptr) {
                *widget = ui->get_widget();
            }
            return ui.release();
        } catch (...) {
            return nullptr;
        }
    }

    static constexpr LV2UI_Descriptor descriptor{ui_uri, instantiate, lv2_ui_entry::cleanup,
                                                 lv2_ui_entry::port_event,
                                                 lv2_ui_entry::extension_data};
};

} // namespace plugkit
