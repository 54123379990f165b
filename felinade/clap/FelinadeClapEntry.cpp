// The entry of the CLAP file: one plug-in, Felinade, with its editor.
#include "felinade/clap/FelinadeClapRecipe.h"
#include "felinade/editor/FelinadeGui.h"
#include "plugkit/clap/ClapModuleAssembly.h"

#ifdef _WIN32
#include "plugkit/clap/win32/ClapWinEditor.h"
#include "sys/win32/ModuleInstance.h"
using FelinadeEditorShell = plugkit::ClapWinEditor;
#define FELINADE_CLAP_EXPORT __declspec(dllexport)
#else
#include "plugkit/clap/linux/ClapLinuxEditor.h"
using FelinadeEditorShell = plugkit::ClapLinuxEditor;
#define FELINADE_CLAP_EXPORT __attribute__((visibility("default")))
#endif

namespace {

using Assembly =
    plugkit::ClapModuleAssembly<felinade::FelinadeDsp, felinade::FelinadeGui, FelinadeEditorShell,
                                felinade::FelinadeDsp::nbr_params>;
using Entry = plugkit::ClapEntry<Assembly, felinade::clap_recipe>;

} // namespace

#ifdef _WIN32
// The library attach hook: remembers the module's instance handle, where the resources, the
// module's file name and the editor's window class are found.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        sys::set_module_instance(instance);
    }
    return TRUE;
}
#endif

// The one symbol of the file, a data symbol hosts look up by this name.
// NOLINTNEXTLINE(readability-identifier-naming)
extern "C" FELINADE_CLAP_EXPORT const plugkit::clap::PluginEntry clap_entry = Entry::entry;
