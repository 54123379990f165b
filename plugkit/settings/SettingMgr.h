#pragma once

#include "basic/SettingMgrInterface.h"

#include <cstdint>
#include <memory>
#include <string>

namespace basic {
class ConfKeyMulti;
}

namespace plugkit {

class DspInterface;
class SettingAutoload;

// The plug-in's settings manager: loads configuration files whose root block is named after
// the plug-in ("<plugin name>_config_section") into its clients, saves their settings into
// such a file, and owns the autoload. Set up once by the DSP object's init; loads and saves
// run on the thread that sets the plug-in up or on the editor's thread, one at a time.
class SettingMgr : public basic::SettingMgrInterface {
public:
    static constexpr const char* section_suffix = "_config_section";
    static constexpr const char* version_key = "version";
    static constexpr const char* file_extension = ".conf";

    // Status codes of save_file, beside those of loading (0 = success).
    static constexpr std::int32_t err_folder = -1018;
    static constexpr std::int32_t err_create = -1022;
    static constexpr std::int32_t err_write = -1021;

    SettingMgr();
    ~SettingMgr() override;

    // Takes the section name and version from dsp's "plugin_name" and "plugin_version", and
    // points the autoload at "<manufacturer>/<plugin name>". Returns 0.
    std::int32_t init(DspInterface& dsp);

    // The DSP object given to init; null before.
    DspInterface* use_dsp() const { return _dsp; }
    SettingAutoload& use_autoload() { return *_autoload; }
    const std::string& get_section_name() const { return _section_name; }
    const std::string& get_version() const { return _version; }

    // Reads the file at path (a regular file of at most sys::max_read_size bytes, anything
    // else refused unread: err_open, err_read, err_not_regular, err_too_large) and loads it
    // as load_text does.
    std::int32_t load_file(const std::string& path);

    // The plug-in's configuration file: "<plugin name>.conf" in the preference folder of
    // "<manufacturer>/<plugin name>"; empty when that folder is unknown or before init.
    std::string get_default_file() const;
    // Builds a block named by the section name, runs before_save (which adds "version"), each
    // client's save_settings in order while the status is 0 and after_save (which adds the keys
    // of the last file loaded that no client wrote), then writes the tree in the
    // configuration text format to path atomically, creating its folder. The status: 0, the
    // first client's failure, err_folder, err_create or err_write; a failure leaves any old
    // file whole. get_last_error then says what failed.
    std::int32_t save_file(const std::string& path);
    // The system's words for the last save failure; empty after a success.
    const std::string& get_last_error() const { return _last_error; }
    // A line that tells a user what a load or save status of path means, such as
    // "Cannot read /x/a.conf: no such file".
    std::string describe_status(std::int32_t status, const std::string& path, bool saving) const;

    // Refuses a root whose name is not the section name (case-sensitive) with
    // err_section_name.
    void before_load(basic::ConfKeyMulti& root, const std::string& path,
                     std::int32_t& status) override;
    // Keeps the keys of a file that loaded, so that a save writes them back.
    void after_load(basic::ConfKeyMulti& root, const std::string& path,
                    std::int32_t& status) override;
    // Adds the data key "version" holding the version text to the root.
    void before_save(basic::ConfKeyMulti& root, const std::string& path,
                     std::int32_t& status) override;
    // Adds a copy of every key of the last file loaded whose name no key of root has: what the
    // file held for a front end without that client (the parameter order in the JACK
    // application, settings of a later version) is saved back whole, not lost.
    void after_save(basic::ConfKeyMulti& root, const std::string& path,
                    std::int32_t& status) override;

    // plugin_name with every byte that is not an ASCII letter or digit replaced by "_",
    // followed by "_config_section".
    static std::string make_section_name(const std::string& plugin_name);
    // version with two decimals, such as "1.12".
    static std::string make_version_text(double version);

private:
    DspInterface* _dsp = nullptr;
    std::string _section_name;
    std::string _version;
    std::string _default_file;
    std::string _last_error;
    std::unique_ptr<SettingAutoload> _autoload;
    // The root of the last file that loaded; null before.
    std::unique_ptr<basic::ConfKeyMulti> _loaded_root;
};

} // namespace plugkit
