// A host that scans or reloads its plug-ins loads and unloads each binary many times: every
// cycle must give back what it took. Each binary is loaded with dlopen, its entry asked for
// the plug-in (and an instance made and destroyed where that needs no display), and unloaded
// again, a few hundred times; the heap in use and the resident size must stay where they were
// after the first cycles.
#include "E2eEnvironment.h"
#include "plugkit/vst2/Vst2Abi.h"

#include <gtest/gtest.h>
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

namespace vst2 = plugkit::vst2;

constexpr int warm_up_cycles = 20;
constexpr int measured_cycles = 300;
// A binary that loses its C++ runtime's exception pool loses 72 704 bytes a cycle, 21 MB over
// the measured cycles; what dlopen itself keeps is a few bytes a cycle.
constexpr std::size_t max_heap_growth = std::size_t{512} * 1024;
constexpr long max_rss_growth_kib = 2048;

struct Footprint {
    std::size_t heap_in_use = 0;
    long rss_kib = 0;
};

Footprint measure() {
    Footprint footprint;
    footprint.heap_in_use = mallinfo2().uordblks;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        long size = 0;
        long resident = 0;
        if (std::fscanf(statm, "%ld %ld", &size, &resident) == 2) {
            footprint.rss_kib = resident * (sysconf(_SC_PAGESIZE) / 1024);
        }
        std::fclose(statm);
    }
    return footprint;
}

// Runs one cycle: load path, run use on the loaded binary, unload. use's false fails the test.
void run_cycle(const std::string& path, const std::function<bool(void*)>& use) {
    void* binary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(binary, nullptr) << dlerror();
    const bool used = use(binary);
    dlclose(binary);
    ASSERT_TRUE(used) << path;
}

void expect_flat_over_cycles(const std::string& path, const std::function<bool(void*)>& use) {
    for (int i = 0; i < warm_up_cycles; ++i) {
        ASSERT_NO_FATAL_FAILURE(run_cycle(path, use));
    }
    const Footprint before = measure();
    for (int i = 0; i < measured_cycles; ++i) {
        ASSERT_NO_FATAL_FAILURE(run_cycle(path, use));
    }
    const Footprint after = measure();
    const std::size_t heap_growth =
        after.heap_in_use > before.heap_in_use ? after.heap_in_use - before.heap_in_use : 0;
    EXPECT_LT(heap_growth, max_heap_growth)
        << path << ": " << heap_growth / measured_cycles << " bytes kept per cycle";
    EXPECT_LT(after.rss_kib - before.rss_kib, max_rss_growth_kib) << path;
}

std::intptr_t quiet_host(vst2::EffectRecord* /*effect*/, std::int32_t opcode,
                         std::int32_t /*index*/, std::intptr_t /*value*/, void* /*ptr*/,
                         float /*opt*/) {
    constexpr std::int32_t host_version_request = 1; // audioMasterVersion
    constexpr std::intptr_t host_version = 2400;
    return opcode == host_version_request ? host_version : 0;
}

// The VST 2 module as a scanning host sees it: the entry, effOpen, effClose.
bool make_vst2_effect(void* binary) {
    using Entry = vst2::EffectRecord* (*)(vst2::HostCallbackFn);
    const auto entry = reinterpret_cast<Entry>(dlsym(binary, "VSTPluginMain"));
    vst2::EffectRecord* effect = entry != nullptr ? entry(quiet_host) : nullptr;
    if (effect == nullptr || effect->magic != vst2::effect_magic) {
        return false;
    }
    effect->dispatcher(effect, static_cast<std::int32_t>(vst2::EffOp::open), 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, static_cast<std::int32_t>(vst2::EffOp::close), 0, 0, nullptr, 0.0f);
    return true;
}

// The URID map an LV2 instance needs; its table lives beside the test.
class UridMap {
public:
    const LV2_Feature* const* get_features() const { return _features; }

private:
    static LV2_URID map_uri(LV2_URID_Map_Handle handle, const char* uri) {
        auto& ids = static_cast<UridMap*>(handle)->_ids;
        return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
    }

    std::map<std::string, LV2_URID> _ids;
    LV2_URID_Map _map{this, map_uri};
    LV2_Feature _map_feature{LV2_URID__map, &_map};
    const LV2_Feature* _features[2] = {&_map_feature, nullptr};
};

TEST(ModuleReloadTest, Vst2ModuleKeepsNothingAcrossLoads) {
    e2e::set_config_home(FELINADE_E2E_WORK_DIR "/reload-vst2");
    expect_flat_over_cycles(FELINADE_E2E_MODULE, make_vst2_effect);
}

TEST(ModuleReloadTest, Lv2BinariesKeepNothingAcrossLoads) {
    e2e::set_config_home(FELINADE_E2E_WORK_DIR "/reload-lv2");
    const UridMap urids;
    const std::string bundle = FELINADE_LV2_BUNDLE "/";
    expect_flat_over_cycles(bundle + "felinade_dsp.so", [&](void* binary) {
        const auto entry =
            reinterpret_cast<LV2_Descriptor_Function>(dlsym(binary, "lv2_descriptor"));
        const LV2_Descriptor* descriptor = entry != nullptr ? entry(0) : nullptr;
        if (descriptor == nullptr) {
            return false;
        }
        LV2_Handle instance =
            descriptor->instantiate(descriptor, 48000.0, bundle.c_str(), urids.get_features());
        if (instance == nullptr) {
            return false;
        }
        descriptor->cleanup(instance);
        return true;
    });
    // The UI needs a display and a parent window to be instantiated; a host that lists UIs
    // only loads it and asks for its descriptor.
    expect_flat_over_cycles(bundle + "felinade_ui.so", [](void* binary) {
        const auto entry =
            reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(binary, "lv2ui_descriptor"));
        return entry != nullptr && entry(0) != nullptr;
    });
}

// A VST 3 host's scan: the module's entry and exit around the factory's lookup and release.
TEST(ModuleReloadTest, Vst3BinaryKeepsNothingAcrossLoads) {
    e2e::set_config_home(FELINADE_E2E_WORK_DIR "/reload-vst3");
    expect_flat_over_cycles(FELINADE_E2E_VST3_BINARY, [](void* binary) {
        using Entry = bool (*)(void*);
        using Exit = bool (*)();
        using Factory = void* (*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(binary, "ModuleEntry"));
        const auto exit = reinterpret_cast<Exit>(dlsym(binary, "ModuleExit"));
        const auto factory = reinterpret_cast<Factory>(dlsym(binary, "GetPluginFactory"));
        if (entry == nullptr || exit == nullptr || factory == nullptr || !entry(binary)) {
            return false;
        }
        // The factory comes with a reference for the caller: the third slot of its table,
        // release, gives it back.
        struct Unknown {
            struct Table {
                void* query_interface;
                void* add_ref;
                std::uint32_t (*release)(Unknown* self);
            };
            const Table* table;
        };
        auto* found = static_cast<Unknown*>(factory());
        if (found != nullptr) {
            found->table->release(found);
        }
        return exit() && found != nullptr;
    });
}

} // namespace
