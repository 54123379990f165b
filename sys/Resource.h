#pragma once

#include <cstddef>
#include <cstdint>

namespace sys {

// An immutable block of bytes carried inside the module; valid while the module is loaded.
struct ResourceBytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;

    explicit operator bool() const { return data != nullptr; }
};

// Looks a resource up by type and name, names compared without regard to case. A missing
// resource writes "sys::get_resource: Error: couldn't load ressource. Name : <name>, Type :
// <type>\n" to the debugger output and answers an empty block.
ResourceBytes get_resource(const char* type, const char* name);

// Writes that message (for the lookups of each platform).
void report_missing_resource(const char* type, const char* name);

} // namespace sys
