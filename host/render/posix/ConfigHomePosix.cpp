/*
 * Gives the module a private preference home that lasts as long as a ConfigHome object. The
 * constructor reads the configuration file and the user's MIDI options while XDG_CONFIG_HOME is
 * still untouched, then makes a temporary folder, points the variable at it and writes the options
 * and the autoload values there. restore() puts the variable back and deletes the folder, whether
 * called by the destructor or by a constructor that fails. The environment belongs to the whole
 * process, so the switch reaches everything that reads the variable meanwhile.
 */
#include "host/render/ConfigHome.h"

#include "host/render/RenderFailure.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/settings/SettingAutoload.h"
#include "sys/PersistentKeyList.h"
#include "sys/WholeFile.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace render {

namespace {

constexpr const char* config_home_variable = "XDG_CONFIG_HOME";

struct CopiedValue {
    std::string path;
    std::string name;
    std::string text;
};

// The user's MIDI options as the module reads them; missing ones stay missing.
std::vector<CopiedValue> read_midi_options(const std::string& maker, const std::string& product) {
    std::vector<CopiedValue> values = {
        {maker + "/" + product, plugkit::MidiMgr::opt_nrpn_compat, {}},
        {maker, plugkit::MidiMgr::opt_autobind, {}},
    };
    std::vector<CopiedValue> found;
    // The try sits inside the loop, so a key that cannot be opened does not keep the other option
    // from being read.
    for (CopiedValue& value : values) {
        try {
            const sys::PersistentKeyList keys(value.path, false);
            if (keys.read_value(value.name, value.text) == 0) {
                found.push_back(value);
            }
        } catch (const std::runtime_error&) {
            // No such key: the module writes its default.
        }
    }
    return found;
}

void write_value(const std::string& path, const std::string& name, const std::string& text) {
    sys::PersistentKeyList keys(path, true);
    // A failed write becomes an exception, so the constructor undoes its work in one handler.
    if (keys.write_value(name, text) != 0) {
        throw std::runtime_error("cannot write " + name);
    }
}

} // namespace

ConfigHome::ConfigHome(const std::string& config_file, const std::string& maker,
                       const std::string& product) {
    std::error_code code;
    const std::filesystem::path file = std::filesystem::absolute(config_file, code);
    // What the module would refuse to autoload is refused here, with the reason.
    std::vector<std::uint8_t> bytes;
    // A failure to make the path absolute is reported as a file that cannot be opened, without
    // trying to read it.
    const sys::ReadResult result =
        code ? sys::ReadResult::cannot_open : sys::read_whole_file(file.string(), bytes);
    if (result != sys::ReadResult::ok) {
        throw RenderFailure(ExitCode::unreadable,
                            "the configuration \"" + config_file + "\" " + sys::describe(result));
    }
    // Must come before the setenv below: afterwards the variable names the new, empty folder
    // instead of the user's settings.
    const std::vector<CopiedValue> options = read_midi_options(maker, product);
    std::string pattern =
        (std::filesystem::temp_directory_path(code) / "felinade-render-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real folder name. It is not
    // reached when the temporary directory lookup has set code.
    if (code || mkdtemp(pattern.data()) == nullptr) {
        throw RenderFailure(ExitCode::unreadable, "cannot make a preference folder for --config");
    }
    // From here on a non-empty _folder tells restore() that there is something to undo.
    _folder = pattern;
    // The old value is copied because setenv may invalidate the pointer getenv gave.
    if (const char* previous = std::getenv(config_home_variable)) {
        _previous = previous;
        _had_previous = true;
    }
    setenv(config_home_variable, _folder.c_str(), 1);
    try {
        for (const CopiedValue& value : options) {
            write_value(value.path, value.name, value.text);
        }
        const std::string autoload =
            maker + "/" + product + "/" + plugkit::SettingAutoload::autoload_key;
        write_value(autoload, plugkit::SettingAutoload::file_value, file.string());
        write_value(autoload, plugkit::SettingAutoload::enabled_value, "1");
    } catch (const std::runtime_error& error) {
        // No destructor runs for an object whose constructor throws, so the undoing is done here.
        restore();
        throw RenderFailure(ExitCode::unreadable,
                            std::string("cannot set up --config: ") + error.what());
    }
}

ConfigHome::~ConfigHome() {
    restore();
}

void ConfigHome::restore() {
    // Makes a second call, or one before the folder exists, do nothing.
    if (_folder.empty()) {
        return;
    }
    // A variable that was set but empty is set to empty again, not removed.
    if (_had_previous) {
        setenv(config_home_variable, _previous.c_str(), 1);
    } else {
        unsetenv(config_home_variable);
    }
    // With an error code remove_all reports failure without throwing, as a destructor needs.
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
    _folder.clear();
}

} // namespace render
