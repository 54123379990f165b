// dlopen-based module loading.
#include "host/vst2host/ModuleLibrary.h"

#include <dlfcn.h>

namespace vst2host {

ModuleLibrary::ModuleLibrary(const std::string& path) : _path(path) {
    // A path without a slash would make dlopen search the library path; a host opens
    // exactly the file it was given.
    const std::string explicit_path = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NODELETE keeps the code mapped after dlclose: code of a plug-in may still run after
    // its last effClose (a worker thread's last steps, thread exit hooks), and a C++ runtime
    // linked statically into it would lose its allocations (the exception pool) on each
    // unload.
    _handle = dlopen(explicit_path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (_handle == nullptr) {
        const char* text = dlerror();
        _error = text != nullptr ? text : "unknown error";
    }
}

ModuleLibrary::~ModuleLibrary() {
    if (_handle != nullptr) {
        dlclose(_handle);
    }
}

void* ModuleLibrary::find_symbol(const char* name) const {
    return _handle != nullptr ? dlsym(_handle, name) : nullptr;
}

} // namespace vst2host
