/*
 * Opens the Linux binary inside a VST 3 bundle, runs its module entry, then takes the plug-in
 * factory, held until destruction. The constructor throws std::runtime_error when a step fails,
 * closing the handle first if it has one. Destruction releases the factory before calling the
 * module exit.
 */
#include "tests/vst3/Vst3Library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace vst3test {

namespace {

using EntryFn = bool (*)(void*);
using ExitFn = bool (*)();
using FactoryFn = plugkit::vst3::PluginFactoryInterface* (*)();

template <typename Fn>
Fn find(void* handle, const char* name) {
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

// "/a/Foo.vst3//" gives "Foo": trailing slashes go first, or the name after the last slash would
// be empty.
std::string stem(const std::string& bundle_path) {
    std::string path = bundle_path;
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(".vst3");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

std::string Vst3Library::binary_path(const std::string& bundle_path) {
    return bundle_path + "/Contents/x86_64-linux/" + stem(bundle_path) + ".so";
}

Vst3Library::Vst3Library(const std::string& bundle_path) {
    const std::string binary = binary_path(bundle_path);
    // RTLD_NOW makes an unresolved function fail here rather than at its first call.
    _handle = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (_handle == nullptr) {
        throw std::runtime_error("cannot load " + binary + ": " + dlerror());
    }
    const auto entry = find<EntryFn>(_handle, "ModuleEntry");
    const auto factory = find<FactoryFn>(_handle, "GetPluginFactory");
    // Both symbols are checked before entry runs, so a binary lacking either is closed with no
    // ModuleExit due.
    if (entry == nullptr || factory == nullptr || !entry(_handle)) {
        dlclose(_handle);
        throw std::runtime_error("no module entry or factory in " + binary);
    }
    _factory = factory();
    if (_factory == nullptr) {
        // Entry has succeeded by now, so ModuleExit, if exported, runs before the handle closes.
        if (const auto exit = find<ExitFn>(_handle, "ModuleExit")) {
            exit();
        }
        dlclose(_handle);
        throw std::runtime_error("no factory from " + binary);
    }
}

Vst3Library::~Vst3Library() {
    _factory->release();
    if (const auto exit = find<ExitFn>(_handle, "ModuleExit")) {
        exit();
    }
    // The binary stays loaded (the next load finds it again): unloaded, the C++ runtime linked
    // into it would leave its static pool to the leak checker as lost memory.
}

} // namespace vst3test
