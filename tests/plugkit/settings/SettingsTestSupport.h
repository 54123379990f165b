#pragma once

// Stand-ins for the settings tests: a DSP object with the settings mix-in, host services that
// offer a MIDI manager and a parameter order map or not, and a client that records its calls.

#include "basic/ConfKeyMulti.h"
#include "basic/SettingClientInterface.h"
#include "plugkit/HostDspInterface.h"
#include "plugkit/settings/SettingDspMixin.h"
#include "plugkit/settings/SettingMgr.h"
#include "tests/plugkit/StandInDsp.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace settings_test {

class SettingsDsp : public test_support::StandInDsp, public plugkit::SettingDspMixin {
public:
    SettingsDsp() { info_string["manufacturer"] = "Quarnix"; }

    std::int32_t init() override {
        StandInDsp::init();
        return init_settings();
    }
    const plugkit::SettingMgr* use_setting_mgr() const override {
        return SettingDspMixin::use_setting_mgr();
    }
    plugkit::SettingMgr* use_setting_mgr() override { return SettingDspMixin::use_setting_mgr(); }
};

// Host services whose only working parts are the two settings clients they offer.
class SettingsHost : public plugkit::HostDspInterface {
public:
    SettingsHost(plugkit::MidiMgr* midi_mgr, plugkit::ParamReorder* param_reorder)
        : _midi_mgr(midi_mgr), _param_reorder(param_reorder) {}

    plugkit::MidiMgr* use_midi_mgr() override { return _midi_mgr; }
    plugkit::ParamReorder* use_param_reorder() override { return _param_reorder; }

    std::int32_t start_up() override { return 0; }
    double get_info_double(const std::string&) const override { return 0.0; }
    void get_time_info(plugkit::HostTimeInfo&) override {}
    bool is_in_connected(int, int) const override { return true; }
    bool is_out_connected(int, int) const override { return true; }
    bool can_take(int, std::int32_t) override { return true; }
    bool take(int, std::int32_t) override { return true; }
    void release(int, std::int32_t) override {}
    bool set_param_and_notify(int, float, std::int32_t) override { return true; }
    std::int32_t notify_host(int, float) override { return 0; }
    bool set_param(int, float, std::int32_t) override { return true; }
    void load_program(const plugkit::ProgramSlot&, std::int32_t) override {}
    void send_bank(const plugkit::BankManager&) override {}
    std::int32_t start_bkg_job() override { return -1; }
    void stop_bkg_job() override {}
    std::string get_data_path() const override { return {}; }

private:
    plugkit::MidiMgr* _midi_mgr;
    plugkit::ParamReorder* _param_reorder;
};

// Appends its name to a shared log when asked to load, remembers the "probe" text it saw, and
// answers result.
class RecordingClient : public basic::SettingClientInterface {
public:
    RecordingClient(std::string name, std::vector<std::string>& log, int result = 0)
        : _name(std::move(name)), _log(log), _result(result) {}

    int save_settings(basic::ConfKeyMulti&) override { return 0; }
    int load_settings(const basic::ConfKeyMulti& block) override {
        _log.push_back(_name);
        probe = block.get_data_string("probe");
        return _result;
    }

    std::string probe;

private:
    std::string _name;
    std::vector<std::string>& _log;
    int _result;
};

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace settings_test
