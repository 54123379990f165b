// felinade-demo: prints the effect's parameter table (name, unit, default display text).
#include "felinade/ParamBof.h"
#include "felinade/ParamGauloises.h"
#include "felinade/ParamNuke.h"
#include "felinade/ParamOignons.h"
#include "felinade/ParamTempo.h"
#include "felinade/ParamVinRouge.h"
#include "plugkit/PluginInternal.h"

#include <cstdio>
#include <memory>
#include <vector>

int main() {
    // Declared before the parameters because the tempo parameter is given its address: locals are
    // destroyed in reverse order, so the holder outlives that pointer.
    plugkit::TempoHolder holder;
    auto tempo = std::make_unique<felinade::ParamTempo>();
    tempo->init(felinade::ParamTempo::default_bpm, 0, &holder);
    std::vector<std::unique_ptr<plugkit::NormalizedParamInterface>> params;
    // The tempo must be initialised before this move, which leaves the local pointer null.
    params.push_back(std::move(tempo));
    params.push_back(std::make_unique<felinade::ParamBof>());
    params.push_back(std::make_unique<felinade::ParamGauloises>());
    params.push_back(std::make_unique<felinade::ParamNuke>());
    params.push_back(std::make_unique<felinade::ParamOignons>());
    params.push_back(std::make_unique<felinade::ParamVinRouge>());
    // Starts at 1 because entry 0, the tempo, already had its own init with a BPM and the holder;
    // a second init here would replace that default with 0.0.
    for (std::size_t i = 1; i < params.size(); ++i) {
        params[i]->init(0.0, 2);
    }

    std::printf("%-3s %-14s %-5s %s\n", "#", "Parameter", "Unit", "Default");
    for (std::size_t i = 0; i < params.size(); ++i) {
        char name[32];
        char unit[16];
        char text[32];
        params[i]->get_name(name, sizeof name);
        params[i]->get_unit(unit, sizeof unit);
        // Nothing has moved the parameters since init, so the natural value turned into text here
        // is the default.
        params[i]->conv_nat_to_str(text, sizeof text, params[i]->get_nat());
        std::printf("%-3zu %-14s %-5s %s\n", i, name, unit, text);
    }
    return 0;
}
