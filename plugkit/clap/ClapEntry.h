#pragma once

#include "plugkit/clap/ClapAbi.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace plugkit {

// What a CLAP file says of its one plug-in before any instance exists.
struct ClapRecipe {
    const char* id; // reverse-domain, never changes: projects store it
    const char* name;
    const char* vendor;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated
};

// The library-wide state behind the entry: how often init was called without its deinit (a
// counter under a mutex, since hosts may repeat the pair) and the path of the file.
namespace clap_module {
bool init(const char* plugin_path);
void deinit();
bool is_initialised();
// The folder of the .clap file given to the first init, without a final separator; empty
// before init.
std::string get_plugin_folder();
} // namespace clap_module

// The entry, the factory and the descriptor of a file holding one plug-in. Assembly has
// `static const clap::Plugin* create(const clap::Host*, const clap::PluginDescriptor*)`,
// which builds the instance without calling the host and answers its record (owned by the
// instance, freed by its destroy), or throws.
template <class Assembly, const ClapRecipe& recipe>
class ClapEntry {
public:
    static constexpr clap::PluginDescriptor descriptor{
        clap::version,  recipe.id,          recipe.name,    recipe.vendor, "", "", "",
        recipe.version, recipe.description, recipe.features};

    static const void* get_factory(const char* factory_id) {
        return factory_id != nullptr && std::strcmp(factory_id, clap::plugin_factory_id) == 0
                   ? &factory
                   : nullptr;
    }

    static constexpr clap::PluginEntry entry{clap::version, &clap_module::init,
                                             &clap_module::deinit, &get_factory};

private:
    static std::uint32_t get_plugin_count(const clap::PluginFactory* /*factory*/) { return 1; }

    static const clap::PluginDescriptor*
    get_plugin_descriptor(const clap::PluginFactory* /*factory*/, std::uint32_t index) {
        return index == 0 ? &descriptor : nullptr;
    }

    static const clap::Plugin* create_plugin(const clap::PluginFactory* /*factory*/,
                                             const clap::Host* host, const char* plugin_id) {
        if (!clap_module::is_initialised() || host == nullptr || plugin_id == nullptr ||
            std::strcmp(plugin_id, descriptor.id) != 0 ||
            !clap::is_compatible(host->clap_version)) {
            return nullptr;
        }
        try {
            return Assembly::create(host, &descriptor);
        } catch (...) {
            return nullptr;
        }
    }

    static constexpr clap::PluginFactory factory{&get_plugin_count, &get_plugin_descriptor,
                                                 &create_plugin};
};

} // namespace plugkit
