#include "sys/ModulePath.h"

#include "sys/win32/ModuleInstance.h"

#include <vector>

namespace sys {

std::string get_module_file_name() {
    // Long paths need more than MAX_PATH; the buffer grows until the name fits.
    std::vector<char> buffer(MAX_PATH);
    constexpr std::size_t longest_path = 32768;
    while (buffer.size() <= longest_path) {
        const DWORD length = GetModuleFileNameA(get_module_instance(), buffer.data(),
                                                static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return std::string(buffer.data(), length);
        }
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

} // namespace sys
