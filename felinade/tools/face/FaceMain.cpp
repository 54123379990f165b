// felinade-face: paints the editor's face for given parameter values and writes it as a PNG.
//
//   felinade-face OUTPUT.png [--scale 1|2] [all=VALUE] [INDEX=VALUE ...]
//
// Values are normalized (0 … 1); INDEX is the parameter index (0 Tempo, 1 Bof, 2 Gauloises,
// 3 Nuclear Power, 4 Oignons, 5 Vin Rouge). Later settings override earlier ones; every
// parameter starts at 0.5.
#include "felinade/tools/face/FaceRenderer.h"

#include "FelinadeVersion.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

// Differs from EXIT_FAILURE, so a calling script can tell a misread command line from a face that
// could not be painted or written.
constexpr int exit_usage = 2;

constexpr const char* usage_line =
    "Usage: felinade-face OUTPUT.png [--scale 1|2] [all=VALUE] [INDEX=VALUE ...]\n";

// Goes to stderr because it accompanies an error; the requested help text goes to stdout.
void print_usage() {
    std::fprintf(stderr, "%s  VALUE: normalized, 0 to 1; INDEX: parameter index 0 to 5\n",
                 usage_line);
}

void print_help() {
    std::printf("%s"
                "\n"
                "Paints the Felinade editor's face, 512 x 384 pixels, for the given parameter\n"
                "values and writes it as a PNG file, without a screen or a host.\n"
                "\n"
                "Options:\n"
                "  --scale 1|2          the face's scale: 1 (512 x 384, the default) or 2\n"
                "                       (1024 x 768, drawn for high-density screens)\n"
                "\n"
                "Settings (later ones override earlier ones; every parameter starts at 0.5):\n"
                "  INDEX=VALUE          parameter INDEX (0 Tempo, 1 Bof, 2 Gauloises,\n"
                "                       3 Nuclear Power, 4 Oignons, 5 Vin Rouge) at the\n"
                "                       normalized VALUE, 0 to 1\n"
                "  all=VALUE            every parameter at VALUE\n"
                "Other:\n"
                "  --help               this text\n"
                "  --version            the version\n"
                "\n"
                "Exit codes: 0 done, 1 the face cannot be painted or written, 2 usage.\n",
                usage_line);
}

// Leaves value untouched on failure.
bool parse_value(const std::string& text, float& value) {
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // The empty test is needed because strtod then stops at the terminator, which looks like a
    // full parse. Negating the range test also refuses NaN, for which both comparisons are false.
    if (text.empty() || *end != '\0' || !(parsed >= 0.0 && parsed <= 1.0)) {
        return false;
    }
    value = static_cast<float>(parsed);
    return true;
}

// Applies one INDEX=VALUE or all=VALUE argument; false when it is not understood.
bool apply_setting(felinade::face::FaceRenderer& renderer, const std::string& argument) {
    // Splits at the first '=', so "1=0=5" yields the value text "0=5", which parse_value refuses.
    const auto equals = argument.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    const std::string key = argument.substr(0, equals);
    float value = 0.0f;
    if (!parse_value(argument.substr(equals + 1), value)) {
        return false;
    }
    constexpr int nbr_params = felinade::face::FaceDsp::nbr_params;
    // Overwrites what came before: "3=1 all=0" leaves parameter 3 at 0, while "all=0 3=1" leaves
    // it at 1.
    if (key == "all") {
        for (int i = 0; i < nbr_params; ++i) {
            renderer.set_value(i, value);
        }
        return true;
    }
    // A key is exactly one digit from '0' to '5'; "05", "6" and an empty key are refused. The
    // digit is later turned into the index by subtracting '0'.
    if (key.size() != 1 || key[0] < '0' || key[0] >= '0' + nbr_params) {
        return false;
    }
    renderer.set_value(key[0] - '0', value);
    return true;
}

// Takes "--scale N" out of the arguments; false when its value is missing or not 1 or 2.
bool take_scale(std::vector<std::string>& arguments, int& scale) {
    // Handles the first "--scale" only. A second one stays in the list and fails in apply_setting,
    // since it has no '='.
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (*it != "--scale") {
            continue;
        }
        // The end test must come first, as it[1] does not exist when the flag is the last
        // argument.
        if (it + 1 == arguments.end() || (it[1] != "1" && it[1] != "2")) {
            return false;
        }
        scale = it[1] == "2" ? 2 : 1;
        // Erasing invalidates the iterator, so the function returns straight after.
        arguments.erase(it, it + 2);
        return true;
    }
    // Without the flag, scale keeps the caller's value.
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        print_usage();
        return exit_usage;
    }
    const std::string first = argv[1];
    // Help and version are recognised only as the first argument; anything else there is taken as
    // the output path.
    if (first == "--help" || first == "-h") {
        print_help();
        return EXIT_SUCCESS;
    }
    if (first == "--version") {
        std::fputs(felinade::get_version_line("felinade-face").c_str(), stdout);
        return EXIT_SUCCESS;
    }
    // With argc at least 2 the range is valid, and empty when only the path is given.
    std::vector<std::string> settings(argv + 2, argv + argc);
    int scale = 1;
    // Runs before the renderer is built, which needs the scale, and before the settings are read,
    // so the flag may stand anywhere after the path.
    if (!take_scale(settings, scale)) {
        std::fprintf(stderr, "felinade-face: --scale takes 1 or 2\n");
        print_usage();
        return exit_usage;
    }
    // The constructor throws when pictures cannot be loaded; the handler below turns that into a
    // message and exit code 1.
    try {
        felinade::face::FaceRenderer renderer(scale);
        for (const std::string& setting : settings) {
            // A bad setting returns before write_png is reached, so no file is written from a
            // partly understood command line.
            if (!apply_setting(renderer, setting)) {
                std::fprintf(stderr, "felinade-face: cannot read setting '%s'\n", setting.c_str());
                print_usage();
                return exit_usage;
            }
        }
        if (!renderer.write_png(argv[1])) {
            std::fprintf(stderr, "felinade-face: cannot write '%s'\n", argv[1]);
            return EXIT_FAILURE;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "felinade-face: %s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
