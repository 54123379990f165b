#pragma once

// A VST 2 module opened from a path, and its entry point. The only class of the host
// library that touches the operating system (posix/ModuleLibraryPosix.cpp); a Windows host
// adds its own implementation file beside it.

#include "plugkit/vst2/Vst2Abi.h"

#include <string>

namespace vst2host {

// The function a VST 2 module exports: takes the host callback, answers the effect record
// or null.
using EntryFn = plugkit::vst2::EffectRecord* (*)(plugkit::vst2::HostCallbackFn callback);

class ModuleLibrary {
public:
    // Opens the library at `path`; on failure is_open() is false and get_error() says why.
    explicit ModuleLibrary(const std::string& path);
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    bool is_open() const { return _handle != nullptr; }
    const std::string& get_error() const { return _error; }

    // The entry as hosts look it up: `VSTPluginMain`, then `main`. Null when neither exists.
    EntryFn find_entry() const;

    // Address of an exported symbol, or null.
    void* find_symbol(const char* name) const;

private:
    std::string _path;
    std::string _error;
    void* _handle = nullptr;
};

} // namespace vst2host
