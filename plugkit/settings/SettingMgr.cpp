/*
 * Loads and saves the plug-in's settings as a text file with one named root block. init must run
 * first: it derives the section name, the version text, the default file and the autoload's key
 * path from the DSP object's information. A save gathers the version and the clients' settings in
 * a root block, adds leftover keys of the last loaded file, and only then touches the disk. A load
 * keeps a copy of its root block for that purpose.
 */
#include "plugkit/settings/SettingMgr.h"

#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"
#include "basic/SettingClientInterface.h"
#include "plugkit/DspInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/settings/PreferenceFolder.h"
#include "plugkit/settings/SettingAutoload.h"
#include "sys/WholeFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace plugkit {

namespace {

bool is_ascii_alnum(char c) {
    // Plain ASCII ranges, unlike std::isalnum, do not depend on the locale, so a plug-in gets the
    // same section name everywhere.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::int32_t to_status(sys::ReadResult result) {
    switch (result) {
    case sys::ReadResult::ok:
        return 0;
    case sys::ReadResult::cannot_open:
        return SettingMgr::err_open;
    case sys::ReadResult::not_regular:
        return SettingMgr::err_not_regular;
    case sys::ReadResult::too_large:
        return SettingMgr::err_too_large;
    case sys::ReadResult::read_error:
        // Leaves the switch to share the return below, which also covers a result not listed here.
        break;
    }
    return SettingMgr::err_read;
}

} // namespace

// The manager is still under construction here; this works because the autoload's constructor only
// stores the reference.
SettingMgr::SettingMgr() : _autoload(std::make_unique<SettingAutoload>(*this)) {}

SettingMgr::~SettingMgr() = default;

std::int32_t SettingMgr::init(DspInterface& dsp) {
    _dsp = &dsp;
    const std::string plugin_name = dsp.get_info_string(info_key::plugin_name);
    _section_name = make_section_name(plugin_name);
    _version = make_version_text(dsp.get_info_double(info_key::plugin_version));
    const std::string manufacturer = dsp.get_info_string(info_key::manufacturer);
    _autoload->set_reg_path(manufacturer + "/" + plugin_name);
    const std::string folder = get_preference_folder(manufacturer, plugin_name);
    // Without a known folder the default stays empty; joining an empty folder with the file name
    // would give a path relative to the current directory.
    _default_file = folder.empty()
                        ? std::string()
                        : (std::filesystem::path(folder) / (plugin_name + file_extension)).string();
    return 0;
}

std::int32_t SettingMgr::load_file(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    const std::int32_t status = to_status(sys::read_whole_file(path, bytes));
    if (status != 0) {
        return status;
    }
    return load_text(std::string(bytes.begin(), bytes.end()), path);
}

std::string SettingMgr::get_default_file() const {
    return _default_file;
}

std::int32_t SettingMgr::save_file(const std::string& path) {
    // Cleared at the start so that describe_status cannot show the reason of an earlier save.
    _last_error.clear();
    basic::ConfKeyMulti root(_section_name);
    std::int32_t status = 0;
    before_save(root, path, status);
    // Stops at the first client that fails. Nothing has been written by then, so an existing file
    // stays as it is.
    for (int i = 0; i < get_nbr_clients() && status == 0; ++i) {
        status = use_client(i).save_settings(root);
    }
    // Called after a failure too; after_save checks the status itself. It has to follow the
    // clients, because it adds only keys that are still missing.
    after_save(root, path, status);
    if (status != 0) {
        _last_error = "the settings could not be gathered";
        return status;
    }
    std::string text;
    int level = 0;
    root.do_write_to_string(text, level);
    text += '\n';

    std::error_code code;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, meaning the current directory, and needs no
    // folder. The overloads with an error code report a file system failure through it instead of
    // throwing.
    if (!folder.empty() && !std::filesystem::is_directory(folder, code)) {
        std::filesystem::create_directories(folder, code);
        if (code) {
            _last_error = code.message();
            return err_folder;
        }
    }
    _last_error = sys::write_file_atomically(path, text.data(), text.size());
    if (!_last_error.empty()) {
        // The writer returns only a text, so the code is chosen by looking at the path afterwards:
        // a file still there means it could not be replaced, none means it could not be created.
        return std::filesystem::exists(path, code) ? err_write : err_create;
    }
    return 0;
}

std::string SettingMgr::describe_status(std::int32_t status, const std::string& path,
                                        bool saving) const {
    if (status == 0) {
        return (saving ? "Saved " : "Loaded ") + path;
    }
    if (saving) {
        const std::string what =
            status == err_folder ? "Cannot create the folder of " : "Cannot save ";
        // _last_error belongs to the latest save, so a failed save must be described before the
        // next one starts.
        return what + path + ": " + _last_error;
    }
    std::string reason;
    switch (status) {
    case err_open:
        reason = "cannot open the file";
        break;
    case err_read:
        reason = "cannot read the file to its end";
        break;
    case err_not_regular:
        reason = "not a regular file";
        break;
    case err_too_large:
        reason = "the file " + sys::describe(sys::ReadResult::too_large);
        break;
    case err_root_not_block:
    case err_section_name:
        reason = "not a " + _section_name + " file";
        break;
    default:
        // The codes with a reason of their own are handled above, so this comparison sorts only
        // the remaining ones.
        reason =
            status <= err_parse_offset ? "not a valid configuration text" : "a setting was refused";
    }
    return "Cannot load " + path + ": " + reason + " (" + std::to_string(status) + ")";
}

void SettingMgr::before_load(basic::ConfKeyMulti& root, const std::string& /*path*/,
                             std::int32_t& status) {
    // An earlier failure keeps its own code; the name is compared only while all is well.
    if (status == 0 && root.get_name() != _section_name) {
        status = err_section_name;
    }
}

void SettingMgr::after_load(basic::ConfKeyMulti& root, const std::string& /*path*/,
                            std::int32_t& status) {
    if (status == 0) {
        // A copy, so that it stays available for later saves. It replaces the one from the load
        // before, and a failed load leaves that one in place.
        _loaded_root = std::make_unique<basic::ConfKeyMulti>(root);
    }
}

void SettingMgr::after_save(basic::ConfKeyMulti& root, const std::string& /*path*/,
                            std::int32_t& status) {
    if (status != 0 || _loaded_root == nullptr) {
        return;
    }
    // Carries over keys that nobody wrote this time, so that saving does not lose them. If the
    // loaded file had A and B and this save wrote only A, B is added with its loaded value and A
    // keeps the new one. Keys without a name cannot be matched and are left out.
    for (int i = 0; i < _loaded_root->get_nbr_keys(); ++i) {
        const basic::ConfKeyInterface& key = _loaded_root->use_key(i);
        if (!key.get_name().empty() && root.find_key(key.get_name()) == nullptr) {
            root.add_key(key);
        }
    }
}

void SettingMgr::before_save(basic::ConfKeyMulti& root, const std::string& /*path*/,
                             std::int32_t& status) {
    if (status == 0) {
        // Added before the clients' keys. As the key is then present, after_save does not bring
        // back the version of the loaded file.
        root.add_key(basic::ConfKeyData(version_key, _version));
    }
}

std::string SettingMgr::make_section_name(const std::string& plugin_name) {
    std::string name = plugin_name;
    for (char& c : name) {
        // "My Synth 2" becomes "My_Synth_2", followed by the suffix. Each byte is judged alone, so
        // a character of two UTF-8 bytes gives two underscores.
        if (!is_ascii_alnum(c)) {
            c = '_';
        }
    }
    return name + section_suffix;
}

std::string SettingMgr::make_version_text(double version) {
    // Room for any double printed with two decimals.
    char text[400];
    // Two decimals in every case: 1.5 gives "1.50". The largest double has 309 digits before the
    // point, so the text fits well within the buffer.
    std::snprintf(text, sizeof(text), "%.2f", version);
    return text;
}

} // namespace plugkit
