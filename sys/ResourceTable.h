#pragma once

#include <cstddef>
#include <span>

namespace sys {

// One resource compiled into the module: its type, its name (upper case) and its bytes.
struct EmbeddedResource {
    const char* type;
    const char* name;
    const char* bytes;
    std::size_t size;
};

// The resources of one embedding step (one call of felinade_embed_resources in the build).
struct EmbeddedResourceTable {
    const EmbeddedResource* entries;
    std::size_t count;
};

// Every table compiled into the module. Defined by the generated index of the
// felinade_resources library; read only, valid for the life of the process.
std::span<const EmbeddedResourceTable* const> get_embedded_resource_tables();

} // namespace sys
