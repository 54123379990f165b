#include "sys/ModulePath.h"

#include <dlfcn.h>

namespace sys {

std::string get_module_file_name() {
    Dl_info info{};
    // Any address inside this module identifies it.
    if (dladdr(reinterpret_cast<const void*>(&get_module_file_name), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    return info.dli_fname;
}

} // namespace sys
