#pragma once

#include "felinade/FelinadeDsp.h"
#include "plugkit/clap/ClapEntry.h"

namespace felinade {

// The CLAP identity of the effect: what the factory's descriptor says before any instance
// exists.
inline constexpr const char* clap_features[] = {plugkit::clap::feature::audio_effect,
                                                plugkit::clap::feature::delay,
                                                plugkit::clap::feature::stereo, nullptr};
inline constexpr plugkit::ClapRecipe clap_recipe{
    "com.quarnix.felinade", "Felinade", "Quarnix", "1.12", "Cats and a resonant, tempo-gated loop",
    clap_features};

} // namespace felinade
