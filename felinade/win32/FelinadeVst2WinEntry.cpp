// The entry of the Windows VST 2 module: assembles one Felinade plug-in for the host.
#include "felinade/FelinadeDsp.h"
#include "felinade/editor/FelinadeGui.h"
#include "plugkit/vst2/Vst2ModuleAssembly.h"
#include "plugkit/vst2/win32/HostDspVst2Win.h"
#include "plugkit/vst2/win32/HostGuiVst2Win.h"
#include "plugkit/vst2/win32/Vst2WinPlugin.h"
#include "sys/win32/ModuleInstance.h"

// The library attach hook: remembers the module's instance handle, where the resources, the
// module's file name and the editor's window class are found.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        sys::set_module_instance(instance);
    }
    return TRUE;
}

// The one entry of the module; the module definition file exports it as VSTPluginMain and
// main.
// NOLINTNEXTLINE(readability-identifier-naming): the name hosts look up
extern "C" __declspec(dllexport) plugkit::vst2::EffectRecord* __cdecl VSTPluginMain(
    plugkit::vst2::HostCallbackFn callback) {
    const plugkit::Vst2ModuleRecipe recipe{felinade::FelinadeDsp::unique_id,
                                           "Quarnix\\Felinade VST2",
                                           felinade::FelinadeDsp::nbr_params};
    return plugkit::assemble_vst2_plugin<felinade::FelinadeDsp, felinade::FelinadeGui,
                                         plugkit::Vst2WinPlugin, plugkit::HostDspVst2Win,
                                         plugkit::HostGuiVst2Win>(callback, recipe);
}
