/*
 * Answers the DSP object's questions about the host and passes its requests on to the adapter.
 * Time, quantization and pin queries go straight to the host callback, while jobs, banks, MIDI and
 * parameter order go through the adapter's own objects. set_plugin must come first: without an
 * adapter the methods fall back to 0.0, false, null, -1 or an empty path, and send_bank drops the
 * bank.
 */
#include "plugkit/vst2/HostDspVst2.h"

#include "plugkit/GuiInterface.h"
#include "plugkit/HostTimeInfo.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/vst2/Vst2PlatformPlugin.h"

#include <algorithm>

namespace plugkit {

std::string make_vst2_data_path(const std::string& folder, const std::string& registry_root,
                                char separator) {
    if (registry_root.empty()) {
        return folder;
    }
    // Only the registry root is converted, on a copy; folder is used as given. With separator '/',
    // folder "/x" and root "Maker\Product" give "/x/Maker/Product".
    std::string root = registry_root;
    std::replace(root.begin(), root.end(), '\\', separator);
    return folder + separator + root;
}

double HostDspVst2::get_info_double(const std::string& key) const {
    if (_plugin == nullptr) {
        return 0.0;
    }
    const vst2::Vst2HostCallback& host = _plugin->use_host();
    if (key == info_key::can_tempo) {
        // The flag only ever goes from false to true, so two threads that both ask the host here
        // store the same value. Relaxed order is enough because no other data is published through
        // it. A null or tempo-less answer leaves it false, and the next query asks again.
        if (!_host_gives_tempo.load(std::memory_order_relaxed)) {
            const vst2::TimeInfo* time = host.get_time(vst2::time_flag::tempo_valid);
            if (time != nullptr && (time->flags & vst2::time_flag::tempo_valid) != 0) {
                _host_gives_tempo.store(true, std::memory_order_relaxed);
            }
        }
        return _host_gives_tempo.load(std::memory_order_relaxed) ? 1.0 : 0.0;
    }
    if (key == info_key::param_quantization) {
        const std::int32_t q = host.get_parameter_quantization();
        // A quantization of 100 gives 0.01; 1, 0 and negative values give 0.0, which also keeps
        // the division away from zero.
        return q > 1 ? 1.0 / q : 0.0;
    }
    return 0.0;
}

void HostDspVst2::set_plugin(Vst2PlatformPlugin* plugin) {
    _plugin = plugin;
    // The base class gets the adapter's core at the same time, so both pointers are set and
    // cleared together.
    set_cmd(plugin != nullptr ? &plugin->use_core() : nullptr);
}

void HostDspVst2::get_time_info(HostTimeInfo& info) {
    const vst2::TimeInfo* time =
        _plugin != nullptr
            ? _plugin->use_host().get_time(info.want_tempo ? vst2::time_flag::tempo_valid : 0)
            : nullptr;
    if (time == nullptr) {
        info.no_time = true;
        return;
    }
    info.no_time = false;
    if (info.want_tempo) {
        if ((time->flags & vst2::time_flag::tempo_valid) != 0) {
            info.tempo = time->tempo;
        } else {
            // Clearing the request tells the caller that info.tempo was not filled in; no_time
            // stays false because the host did answer.
            info.want_tempo = false;
        }
    }
}

bool HostDspVst2::is_in_connected(int group, int pin) const {
    if (_plugin == nullptr) {
        return false;
    }
    const int channel = _plugin->get_in_channel(group, pin);
    // A negative channel means the pin maps to no host channel: it counts as unconnected and the
    // host is not asked.
    return channel >= 0 && _plugin->use_host().pin_connected(channel, false) == 0;
}

bool HostDspVst2::is_out_connected(int group, int pin) const {
    if (_plugin == nullptr) {
        return false;
    }
    const int channel = _plugin->get_out_channel(group, pin);
    return channel >= 0 && _plugin->use_host().pin_connected(channel, true) == 0;
}

MidiMgr* HostDspVst2::use_midi_mgr() {
    return _plugin != nullptr ? _plugin->use_midi_mgr() : nullptr;
}

ParamReorder* HostDspVst2::use_param_reorder() {
    return _plugin != nullptr ? &_plugin->use_param_reorder() : nullptr;
}

void HostDspVst2::send_bank(const BankManager& bank) {
    if (_plugin == nullptr) {
        return;
    }
    if (GuiInterface* gui = _plugin->use_gui()) {
        gui->bank_changed(bank);
    }
    _plugin->use_bank_buffer().write(bank);
}

std::int32_t HostDspVst2::start_bkg_job() {
    return _plugin != nullptr ? _plugin->use_core().start_dsp_job() : -1;
}

void HostDspVst2::stop_bkg_job() {
    if (_plugin != nullptr) {
        _plugin->use_core().stop_dsp_job();
    }
}

std::string HostDspVst2::get_data_path() const {
    if (_plugin == nullptr) {
        return {};
    }
    return make_vst2_data_path(_plugin->get_plugin_dir(), _plugin->get_registry_root(), _separator);
}

} // namespace plugkit
