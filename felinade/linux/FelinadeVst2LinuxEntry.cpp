// The entry of the Linux VST 2 module: assembles one Felinade plug-in for the host.
#include "felinade/FelinadeDsp.h"
#include "felinade/editor/FelinadeGui.h"
#include "plugkit/vst2/Vst2ModuleAssembly.h"
#include "plugkit/vst2/linux/HostDspVst2Linux.h"
#include "plugkit/vst2/linux/HostGuiVst2Linux.h"
#include "plugkit/vst2/linux/Vst2LinuxPlugin.h"

// The one entry of the module; the linker exports it under the names VSTPluginMain and main.
extern "C" __attribute__((visibility("default"))) plugkit::vst2::EffectRecord*
// NOLINTNEXTLINE(readability-identifier-naming): the name hosts look up
VSTPluginMain(plugkit::vst2::HostCallbackFn callback) {
    const plugkit::Vst2ModuleRecipe recipe{felinade::FelinadeDsp::unique_id,
                                           "Quarnix\\Felinade VST2",
                                           felinade::FelinadeDsp::nbr_params};
    return plugkit::assemble_vst2_plugin<felinade::FelinadeDsp, felinade::FelinadeGui,
                                         plugkit::Vst2LinuxPlugin, plugkit::HostDspVst2Linux,
                                         plugkit::HostGuiVst2Linux>(callback, recipe);
}
