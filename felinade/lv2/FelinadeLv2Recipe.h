#pragma once

#include "felinade/FelinadeDsp.h"
#include "plugkit/lv2/Lv2Entry.h"
#include "plugkit/lv2/Lv2TtlWriter.h"

namespace felinade {

// The LV2 identity of the effect: its URIs, class and the files of its bundle.
inline constexpr plugkit::Lv2Recipe lv2_recipe{"urn:quarnix:felinade", FelinadeDsp::nbr_params};
inline constexpr const char* lv2_ui_uri = "urn:quarnix:felinade#ui";

inline plugkit::Lv2BundleInfo make_lv2_bundle_info() {
    return {lv2_recipe.uri,   lv2_ui_uri,     "DelayPlugin", "felinade_dsp.so",
            "felinade_ui.so", "felinade.ttl", "presets.ttl"};
}

} // namespace felinade
