/*
 * Loads a plug-in module from its bundle folder and holds its factory while the object lives. The
 * constructor derives the binary's path, loads it, runs the optional InitDll and asks for the
 * factory; a failure after loading unloads the module and throws. The destructor releases the
 * factory first and unloads last.
 */
#include "tests/vst3/Vst3Library.h"

#include <windows.h>

#include <stdexcept>

namespace vst3test {

namespace {

using InitFn = bool (*)();
using FactoryFn = plugkit::vst3::PluginFactoryInterface* (*)();

template <typename Fn>
Fn find(void* handle, const char* name) {
    return reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name)));
}

// Trailing separators go first, or the last path part would be empty: "out/Demo.vst3/" gives
// "Demo", and a name without the suffix stays whole.
std::string stem(const std::string& bundle_path) {
    std::string path = bundle_path;
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) {
        path.pop_back();
    }
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(".vst3");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

std::string Vst3Library::binary_path(const std::string& bundle_path) {
    return bundle_path + "/Contents/x86_64-win/" + stem(bundle_path) + ".vst3";
}

Vst3Library::Vst3Library(const std::string& bundle_path) {
    const std::string binary = binary_path(bundle_path);
    HMODULE module = LoadLibraryA(binary.c_str());
    if (module == nullptr) {
        throw std::runtime_error("cannot load " + binary);
    }
    _handle = module;
    const auto init = find<InitFn>(_handle, "InitDll");
    const auto factory = find<FactoryFn>(_handle, "GetPluginFactory");
    // InitDll may be absent, but when present it must return true.
    if (factory == nullptr || (init != nullptr && !init())) {
        FreeLibrary(module);
        throw std::runtime_error("no factory in " + binary);
    }
    _factory = factory();
    if (_factory == nullptr) {
        if (const auto exit = find<InitFn>(_handle, "ExitDll")) {
            exit();
        }
        FreeLibrary(module);
        throw std::runtime_error("no factory from " + binary);
    }
}

Vst3Library::~Vst3Library() {
    // The factory's code lives in the module, so its release comes before ExitDll and the unload.
    _factory->release();
    if (const auto exit = find<InitFn>(_handle, "ExitDll")) {
        exit();
    }
    FreeLibrary(static_cast<HMODULE>(_handle));
}

} // namespace vst3test
