/*
 * Remembers the last settings file in the persistent keys and has the settings manager load it at
 * start. run and record_latest_file build the key path from _reg_path, so set_reg_path has to come
 * first. The key list is opened for each access and not kept between calls.
 */
#include "plugkit/settings/SettingAutoload.h"

#include "plugkit/settings/SettingMgr.h"
#include "sys/DebugOutput.h"
#include "sys/PersistentKeyList.h"

#include <stdexcept>

namespace plugkit {

SettingAutoload::SettingAutoload(SettingMgr& setting_mgr) : _setting_mgr(setting_mgr) {}

bool SettingAutoload::is_enabled() const {
    std::string text;
    // Only the first character counts: "0" and "01" mean off, "1" and "yes" mean on.
    return read_autoload_value(enabled_value, text) && !text.empty() && text.front() != '0';
}

bool SettingAutoload::get_latest_file(std::string& path) const {
    if (!read_autoload_value(file_value, path)) {
        path.clear();
        return true;
    }
    return false;
}

std::int32_t SettingAutoload::run() {
    std::string path;
    // get_latest_file returns true on failure, the opposite of read_autoload_value, so either
    // condition here means there is nothing to load.
    if (!is_enabled() || get_latest_file(path)) {
        return 0;
    }
    const std::int32_t status = _setting_mgr.load_file(path);
    if (status != 0) {
        const std::string line = "plugkit::SettingAutoload::run() : " +
                                 _setting_mgr.describe_status(status, path, false) +
                                 "; the defaults stay.\n";
        sys::write_debug_output(line.c_str());
    }
    return status;
}

std::int32_t SettingAutoload::record_latest_file(const std::string& path) {
    try {
        sys::PersistentKeyList keys(_reg_path + "/" + autoload_key, true);
        // The path goes first and && stops at a failure, so the autoload is not switched on by a
        // call that could not store its path.
        const bool ok =
            keys.write_value(file_value, path) == 0 && keys.write_value(enabled_value, "1") == 0;
        return ok ? 0 : -1;
    } catch (const std::runtime_error&) {
        return -1;
    }
}

bool SettingAutoload::read_autoload_value(const char* value, std::string& text) const {
    try {
        const sys::PersistentKeyList keys(_reg_path + "/" + autoload_key, true);
        return keys.read_value(value, text) == 0;
    } catch (const std::runtime_error&) {
        text.clear();
        return false;
    }
}

} // namespace plugkit
