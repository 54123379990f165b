#pragma once

#include <cstdint>
#include <string>

namespace plugkit {

class SettingMgr;

// Loads, once at start, the configuration file that the persistent keys name.
//
// Below the key reg_path + "/Autoload" (created when missing): "LatestConfigAutoload" turns
// the autoload on when it is not empty and does not begin with "0"; "LatestConfigFile" is the
// full path of the file, read only when it is a regular file of at most 1 MiB. A file that
// cannot be loaded leaves the defaults and one line on the debug output. A save or a load from the
// editor records its file there (record_latest_file), so that every new instance autoloads it.
// Every error of the key list is caught: keys that cannot be opened mean no autoload. Runs on the
// thread that sets the plug-in up, and on the editor's thread for records.
class SettingAutoload {
public:
    static constexpr const char* autoload_key = "Autoload";
    static constexpr const char* enabled_value = "LatestConfigAutoload";
    static constexpr const char* file_value = "LatestConfigFile";

    // setting_mgr (not owned) loads the file; it owns this object.
    explicit SettingAutoload(SettingMgr& setting_mgr);

    // The key path of the plug-in: the maker's key and the product's name, "maker/product".
    void set_reg_path(const std::string& reg_path) { _reg_path = reg_path; }
    const std::string& get_reg_path() const { return _reg_path; }

    bool is_enabled() const;
    // True on failure, with path emptied.
    bool get_latest_file(std::string& path) const;
    // 0 when the autoload is off or names no file; otherwise the status of loading the file.
    std::int32_t run();
    // Names path as "LatestConfigFile" and turns "LatestConfigAutoload" on ("1"). 0, or -1
    // when the keys cannot be opened or written.
    std::int32_t record_latest_file(const std::string& path);

private:
    // The text of value below the autoload key; false when it cannot be read.
    bool read_autoload_value(const char* value, std::string& text) const;

    SettingMgr& _setting_mgr;
    std::string _reg_path;
};

} // namespace plugkit
