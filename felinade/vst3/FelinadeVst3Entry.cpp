// The entry of the VST 3 module, for Linux and Windows: the factory with Felinade's one class.
#include "felinade/FelinadeDsp.h"
#include "felinade/editor/FelinadeGui.h"
#include "plugkit/vst3/Vst3Entry.h"
#include "plugkit/vst3/Vst3Factory.h"

#if defined(_WIN32)
#include "sys/win32/ModuleInstance.h"
#define FELINADE_VST3_EXPORT extern "C" __declspec(dllexport)
#else
#define FELINADE_VST3_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

using plugkit::vst3::make_tuid;

constexpr int nbr_params = felinade::FelinadeDsp::nbr_params;

// The class id's four words ('Flnd', 'Qrnx', 'VST3', 'Fx-D'): hosts know the plug-in by the
// 32 hexadecimal digits 466C6E6451726E785653543346782D44 on every platform.
const plugkit::vst3::FactoryRecipe felinade_recipe{
    "Quarnix",
    "",
    "",
    {make_tuid(0x466C6E64, 0x51726E78, 0x56535433, 0x46782D44), "Felinade", "Quarnix", "1.12",
     "Fx|Delay",
     &plugkit::vst3::create_component<felinade::FelinadeDsp, felinade::FelinadeGui, nbr_params>}};

} // namespace

#if defined(_WIN32)
// The library attach hook: remembers the module's instance handle, where the resources, the
// module's file name and the editor's window class are found.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        sys::set_module_instance(instance);
    }
    return TRUE;
}

// NOLINTNEXTLINE(readability-identifier-naming): the names hosts look up
FELINADE_VST3_EXPORT bool InitDll() {
    return true;
}
// NOLINTNEXTLINE(readability-identifier-naming)
FELINADE_VST3_EXPORT bool ExitDll() {
    return true;
}
#else
// Nothing to set up or tear down per load: every instance owns what it uses.
// NOLINTNEXTLINE(readability-identifier-naming): the names hosts look up
FELINADE_VST3_EXPORT bool ModuleEntry(void* /*library_handle*/) {
    return true;
}
// NOLINTNEXTLINE(readability-identifier-naming)
FELINADE_VST3_EXPORT bool ModuleExit() {
    return true;
}
#endif

// A new factory for each call, with one reference for the host.
// NOLINTNEXTLINE(readability-identifier-naming)
FELINADE_VST3_EXPORT plugkit::vst3::PluginFactoryInterface* GetPluginFactory() {
    try {
        return new plugkit::vst3::Vst3Factory(felinade_recipe);
    } catch (...) {
        return nullptr;
    }
}
