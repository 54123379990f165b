// LoadLibraryA-based module loading, the Windows form of the host library's one OS file.
#include "host/vst2host/ModuleLibrary.h"

#include <string>

#include <windows.h>

namespace vst2host {

namespace {

std::string describe_last_error() {
    const DWORD code = GetLastError();
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof(text), nullptr);
    std::string message = "error " + std::to_string(code);
    if (length > 0) {
        message += ": " + std::string(text, length);
    }
    return message;
}

} // namespace

ModuleLibrary::ModuleLibrary(const std::string& path) : _path(path) {
    _handle = LoadLibraryA(path.c_str());
    if (_handle == nullptr) {
        _error = describe_last_error();
    }
}

ModuleLibrary::~ModuleLibrary() {
    if (_handle != nullptr) {
        FreeLibrary(static_cast<HMODULE>(_handle));
    }
}

void* ModuleLibrary::find_symbol(const char* name) const {
    if (_handle == nullptr) {
        return nullptr;
    }
    // Exported functions come back as FARPROC; the shared lookup turns the address into the
    // entry type again.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(_handle), name));
}

} // namespace vst2host
