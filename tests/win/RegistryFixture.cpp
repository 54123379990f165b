/*
 * Reaches the registry through the Win32 calls alone, so a test can set up and check values
 * without the module's own registry code. The exported functions take a key relative to Software
 * and share one helper for the prefix; a handle is closed in the call that opened it.
 */
#include "tests/win/RegistryFixture.h"

#include <windows.h>

namespace wintest {

namespace {

std::string below_software(const std::string& key) {
    return "Software\\" + key;
}

} // namespace

bool write_registry_text(const std::string& key, const std::string& name, const std::string& text) {
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, below_software(key).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The extra byte is the terminating NUL that data() guarantees.
    const LSTATUS status =
        RegSetValueExA(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                       static_cast<DWORD>(text.size() + 1));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

std::string read_registry_text(const std::string& key, const std::string& name) {
    char buffer[2048] = {};
    DWORD size = sizeof(buffer) - 1;
    if (RegGetValueA(HKEY_CURRENT_USER, below_software(key).c_str(), name.c_str(), RRF_RT_REG_SZ,
                     nullptr, buffer, &size) != ERROR_SUCCESS) {
        // A value of another type or a text too long for the buffer ends here as well.
        return "<missing>";
    }
    return buffer;
}

bool registry_key_exists(const std::string& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, below_software(key).c_str(), 0, KEY_READ, &handle) !=
        ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(handle);
    return true;
}

void delete_registry_tree(const std::string& key) {
    // The result is dropped because an absent key is already the wanted state.
    RegDeleteTreeA(HKEY_CURRENT_USER, below_software(key).c_str());
}

} // namespace wintest
