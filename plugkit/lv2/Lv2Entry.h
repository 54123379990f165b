#pragma once

#include "plugkit/lv2/HostDspLv2.h"
#include "plugkit/lv2/Lv2Plugin.h"
#include "plugkit/programs/BankManager.h"

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstring>
#include <memory>

namespace plugkit {

// What an LV2 module entry needs to know besides the DSP class.
struct Lv2Recipe {
    const char* uri;
    int nbr_values; // parameter values of the one program, all 0.0 (the "Default" program)
};

// The descriptor's operations that do not depend on the DSP class. Every one catches what is
// raised below it: nothing reaches the host.
namespace lv2_entry {
void connect_port(LV2_Handle instance, std::uint32_t port, void* data);
void activate(LV2_Handle instance);
void run(LV2_Handle instance, std::uint32_t frames);
void deactivate(LV2_Handle instance);
void cleanup(LV2_Handle instance);
// The state interface and the worker interface.
const void* extension_data(const char* uri);
// The host's urid:map, or null.
const LV2_URID_Map* find_map(const LV2_Feature* const* features);
// The host's work:schedule, or null.
const LV2_Worker_Schedule* find_schedule(const LV2_Feature* const* features);
} // namespace lv2_entry

// One LV2 plug-in of the DSP class Dsp (derived from DspInterface and MidiReceiverInterface):
// instantiate creates the DSP object, its host services and the adapter, connects them and
// runs the adapter's init; when any step raises, it answers null.
template <class Dsp, const Lv2Recipe& recipe>
class Lv2Entry {
public:
    static const LV2_Descriptor* get_descriptor() { return &descriptor; }

private:
    static LV2_Handle instantiate(const LV2_Descriptor* /*descriptor*/, double rate,
                                  const char* bundle_path, const LV2_Feature* const* features) {
        try {
            auto dsp = std::make_unique<Dsp>();
            auto host = std::make_unique<HostDspLv2>();
            BankManager bank;
            bank.set_nbr_programs(1);
            bank.use_program(0).use_values().assign(static_cast<std::size_t>(recipe.nbr_values),
                                                    0.0f);
            Dsp* receiver = dsp.get();
            // The adapter owns the DSP object from here on.
            const LV2_Worker_Schedule* schedule = lv2_entry::find_schedule(features);
            auto plugin = std::make_unique<Lv2Plugin>(
                std::move(dsp), receiver, bank, lv2_entry::find_map(features), recipe.uri,
                bundle_path != nullptr ? bundle_path : "",
                schedule != nullptr ? nullptr : make_platform_bkg_thread(), schedule);
            host->set_plugin(plugin.get());
            receiver->set_host(host.release());
            plugin->init(rate);
            return plugin.release();
        } catch (...) {
            return nullptr;
        }
    }

    static constexpr LV2_Descriptor descriptor{
        recipe.uri,     instantiate,           lv2_entry::connect_port, lv2_entry::activate,
        lv2_entry::run, lv2_entry::deactivate, lv2_entry::cleanup,      lv2_entry::extension_data};
};

} // namespace plugkit
