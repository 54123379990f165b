#pragma once

// Points XDG_CONFIG_HOME and HOME into a fresh temporary folder for the lifetime of the object,
// so that persistent keys written by a test never reach the real home, and removes the folder
// afterwards. The old values come back on destruction.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace test_support {

class ScopedConfigHome {
public:
    ScopedConfigHome() : _old_xdg(read_env("XDG_CONFIG_HOME")), _old_home(read_env("HOME")) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "felinade-config-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("ScopedConfigHome: cannot make a temporary folder");
        }
        _root = pattern;
        setenv("XDG_CONFIG_HOME", config().c_str(), 1);
        setenv("HOME", home().c_str(), 1);
    }
    ~ScopedConfigHome() {
        restore_env("XDG_CONFIG_HOME", _old_xdg);
        restore_env("HOME", _old_home);
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

    // The temporary folder; XDG_CONFIG_HOME is config() (not created), HOME is home().
    const std::filesystem::path& root() const { return _root; }
    std::filesystem::path config() const { return _root / "config"; }
    std::filesystem::path home() const { return _root / "home"; }

private:
    static std::optional<std::string> read_env(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore_env(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> _old_xdg;
    std::optional<std::string> _old_home;
    std::filesystem::path _root;
};

} // namespace test_support
