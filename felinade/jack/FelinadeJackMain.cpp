// felinade: the effect and its face as a JACK application.
#include "FelinadeVersion.h"
#include "felinade/FelinadeDsp.h"
#include "felinade/editor/FelinadeGui.h"
#include "plugkit/jack/JackApplication.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::string program =
        argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "felinade";
    // With argc 0 both iterators are equal and the list is empty; otherwise the program name in
    // argv[0] is left out.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto dsp = std::make_unique<felinade::FelinadeDsp>();
    plugkit::JackAppParts parts;
    // The raw pointer has to be read before the move below empties dsp; both members then refer to
    // the same effect object.
    parts.midi_receiver = dsp.get();
    parts.dsp = std::move(dsp);
    parts.make_gui = [] { return std::make_unique<felinade::FelinadeGui>(); };
    parts.version_line = felinade::get_version_line("felinade");
    parts.unique_id = felinade::FelinadeDsp::unique_id;
    return plugkit::run_jack_application(program, args, std::move(parts));
}
