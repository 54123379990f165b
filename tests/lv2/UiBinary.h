#pragma once

// The LV2 UI binary loaded as a host loads it: its descriptor function, its first descriptor
// and that descriptor's idle interface. The library stays loaded, as hosts keep it.

#include <lv2/ui/ui.h>

#include <dlfcn.h>

#include <cstdint>
#include <string>

namespace lv2test {

struct UiBinary {
    using DescriptorFn = const LV2UI_Descriptor* (*)(std::uint32_t);

    DescriptorFn get = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    std::string error; // what failed, empty when all three were found

    static UiBinary load(const char* path) {
        UiBinary binary;
        void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            binary.error = dlerror();
            return binary;
        }
        binary.get = reinterpret_cast<DescriptorFn>(dlsym(library, "lv2ui_descriptor"));
        binary.descriptor = binary.get != nullptr ? binary.get(0) : nullptr;
        binary.idle = binary.descriptor != nullptr
                          ? static_cast<const LV2UI_Idle_Interface*>(
                                binary.descriptor->extension_data(LV2_UI__idleInterface))
                          : nullptr;
        if (binary.idle == nullptr) {
            binary.error = "no descriptor or no idle interface in " + std::string(path);
        }
        return binary;
    }
};

} // namespace lv2test
