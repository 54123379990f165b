#pragma once

#include "basic/SettingMgrInterface.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plugkit {

class DspInterface;
class SettingAutoload;

// The plug-in's settings manager: loads configuration files whose root block is named after
// the plug-in ("<plugin name>_config_section") into its clients, and owns the autoload.
// Set up once by the DSP object's init; used on the thread that sets the plug-in up.
class SettingMgr : public basic::SettingMgrInterface {
public:
    static constexpr const char* section_suffix = "_config_section";
    static constexpr const char* version_key = "version";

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

    // Refuses a root whose name is not the section name (case-sensitive) with
    // err_section_name.
    void before_load(basic::ConfKeyMulti& root, const std::string& path,
                     std::int32_t& status) override;
    // Adds the data key "version" holding the version text to the root.
    void before_save(basic::ConfKeyMulti& root, const std::string& path,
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
    std::unique_ptr<SettingAutoload> _autoload;
};

} // namespace plugkit
