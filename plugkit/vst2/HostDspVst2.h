#pragma once

#include "plugkit/commands/HostDspCmdForwarder.h"

#include <atomic>

namespace plugkit {

class Vst2PlatformPlugin;

// The DSP object's host services on a VST 2 host: forwards to the adapter and its host
// callback. get_time_info and the pin queries run on the audio thread and call the host
// directly (no allocation, no lock of ours).
class HostDspVst2 : public HostDspCmdForwarder {
public:
    // separator: the platform's folder separator, used in get_data_path.
    explicit HostDspVst2(char separator) : _separator(separator) {}

    // The adapter (not owned), given by the module entry before the DSP object's init.
    void set_plugin(Vst2PlatformPlugin* plugin);

    std::int32_t start_up() override { return 0; }
    // "can_tempo": asks the host until it once reports a valid tempo; "param_quantization":
    // 1 / q for a host quantization q > 1, else 0.
    double get_info_double(const std::string& key) const override;
    void get_time_info(HostTimeInfo& info) override;
    // A pin the host reports as connected (the host answers 0 for a connected pin, and hosts
    // that do not know the request answer 0 as well).
    bool is_in_connected(int group, int pin) const override;
    bool is_out_connected(int group, int pin) const override;
    MidiMgr* use_midi_mgr() override;
    ParamReorder* use_param_reorder() override;
    // Tells the editor object, then hands the bank to the audio thread.
    void send_bank(const BankManager& bank) override;
    std::int32_t start_bkg_job() override;
    void stop_bkg_job() override;
    // The module's folder, then the registry root when there is one.
    std::string get_data_path() const override;

private:
    Vst2PlatformPlugin* _plugin = nullptr;
    char _separator;
    // Once the host has reported a valid tempo it is not asked again. Read and written from
    // the dispatcher and the audio thread.
    mutable std::atomic<bool> _host_gives_tempo{false};
};

// The data path shared by both host services: folder + separator + registry root (its
// backslashes turned into the platform's separator), or the folder alone.
std::string make_vst2_data_path(const std::string& folder, const std::string& registry_root,
                                char separator);

} // namespace plugkit
