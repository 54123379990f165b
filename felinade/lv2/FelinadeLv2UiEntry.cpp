// The entry of the LV2 UI binary: the effect's editor as an X11 UI.
#include "felinade/editor/FelinadeGui.h"
#include "felinade/lv2/FelinadeLv2Recipe.h"
#include "plugkit/lv2/Lv2UiEntry.h"

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor*
lv2ui_descriptor(std::uint32_t index) {
    return index == 0 ? plugkit::Lv2UiEntry<felinade::FelinadeDsp, felinade::FelinadeGui,
                                            felinade::lv2_ui_uri>::get_descriptor()
                      : nullptr;
}
