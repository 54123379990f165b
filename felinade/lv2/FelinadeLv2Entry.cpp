// The entry of the LV2 DSP binary: one plug-in, Felinade.
#include "felinade/lv2/FelinadeLv2Recipe.h"

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor*
lv2_descriptor(std::uint32_t index) {
    return index == 0
               ? plugkit::Lv2Entry<felinade::FelinadeDsp, felinade::lv2_recipe>::get_descriptor()
               : nullptr;
}
