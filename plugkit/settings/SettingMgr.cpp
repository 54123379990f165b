#include "plugkit/settings/SettingMgr.h"

#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"
#include "plugkit/DspInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/settings/SettingAutoload.h"

#include <cstdio>

namespace plugkit {

namespace {

bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

SettingMgr::SettingMgr() : _autoload(std::make_unique<SettingAutoload>(*this)) {}

SettingMgr::~SettingMgr() = default;

std::int32_t SettingMgr::init(DspInterface& dsp) {
    _dsp = &dsp;
    const std::string plugin_name = dsp.get_info_string(info_key::plugin_name);
    _section_name = make_section_name(plugin_name);
    _version = make_version_text(dsp.get_info_double(info_key::plugin_version));
    _autoload->set_reg_path(dsp.get_info_string(info_key::manufacturer) + "/" + plugin_name);
    return 0;
}

void SettingMgr::before_load(basic::ConfKeyMulti& root, const std::string& /*path*/,
                             std::int32_t& status) {
    if (status == 0 && root.get_name() != _section_name) {
        status = err_section_name;
    }
}

void SettingMgr::before_save(basic::ConfKeyMulti& root, const std::string& /*path*/,
                             std::int32_t& status) {
    if (status == 0) {
        root.add_key(basic::ConfKeyData(version_key, _version));
    }
}

std::string SettingMgr::make_section_name(const std::string& plugin_name) {
    std::string name = plugin_name;
    for (char& c : name) {
        if (!is_ascii_alnum(c)) {
            c = '_';
        }
    }
    return name + section_suffix;
}

std::string SettingMgr::make_version_text(double version) {
    // Room for any double printed with two decimals.
    char text[400];
    std::snprintf(text, sizeof(text), "%.2f", version);
    return text;
}

} // namespace plugkit
