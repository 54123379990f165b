// Writes the bundle's descriptions (manifest.ttl, felinade.ttl, presets.ttl) into the folder
// given as the first argument, from the effect's own parameter definitions. "--no-ui" leaves
// the UI out. Run by the build.
#include "felinade/lv2/FelinadeLv2Recipe.h"

#include <cstring>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: felinade-lv2-ttl FOLDER [--no-ui]\n";
        return 2;
    }
    const std::string folder = argv[1];
    plugkit::Lv2BundleInfo info = felinade::make_lv2_bundle_info();
    if (argc > 2 && std::strcmp(argv[2], "--no-ui") == 0) {
        info.ui_uri.clear();
    }
    try {
        felinade::FelinadeDsp dsp;
        dsp.init();
        const plugkit::Lv2TtlWriter writer(dsp, info);
        std::ofstream manifest(folder + "/manifest.ttl");
        writer.write_manifest(manifest);
        std::ofstream descriptions(folder + "/" + info.descriptions);
        writer.write_descriptions(descriptions);
        std::ofstream presets(folder + "/" + info.presets);
        writer.write_presets(presets);
        dsp.exit();
        if (!manifest || !descriptions || !presets) {
            std::cerr << "felinade-lv2-ttl: cannot write into " << folder << "\n";
            return 1;
        }
    } catch (const std::exception& error) {
        std::cerr << "felinade-lv2-ttl: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
