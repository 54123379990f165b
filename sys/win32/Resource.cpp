#include "sys/Resource.h"

#include "sys/win32/ModuleInstance.h"

namespace sys {

namespace {

// The resource's bytes in the module image (Windows matches names and types without regard
// to case), or an empty block.
ResourceBytes find_in_module(const char* type, const char* name) {
    const HMODULE module = get_module_instance();
    const HRSRC info = FindResourceA(module, name, type);
    if (info == nullptr) {
        return {};
    }
    const HGLOBAL handle = LoadResource(module, info);
    const DWORD size = SizeofResource(module, info);
    const void* data = handle != nullptr ? LockResource(handle) : nullptr;
    if (data == nullptr) {
        return {};
    }
    return {static_cast<const std::uint8_t*>(data), size};
}

} // namespace

ResourceBytes get_resource(const char* type, const char* name) {
    if (type != nullptr && name != nullptr) {
        if (const ResourceBytes bytes = find_in_module(type, name)) {
            return bytes;
        }
    }
    report_missing_resource(type != nullptr ? type : "", name != nullptr ? name : "");
    return {};
}

} // namespace sys
