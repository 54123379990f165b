#pragma once

// The command line of felinade-render, parsed into what a render needs.

#include "plugkit/SampleRateRange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace render {

enum class InputKind { file, silence, noise };
enum class SampleFormat { automatic, float32, pcm16, pcm24 };

// A parameter to set before rendering: by display text (through the plug-in's text
// conversion) or by normalized value.
struct ParamSetting {
    std::string name;
    std::string text;
    bool normalized = false;
};

// A MIDI message or shorthand at a point of the render.
struct TimedMidi {
    enum class Kind { bytes, cc, rpn, nrpn };
    double seconds = 0.0;              // used when frame is empty
    std::optional<std::int64_t> frame; // "123f" gives the frame directly
    Kind kind = Kind::bytes;
    std::vector<std::uint8_t> bytes; // Kind::bytes
    int channel = 0;                 // 0..15
    int number = 0;                  // controller or (N)RPN number
    int value = 0;                   // 7-bit for cc, 14-bit for (N)RPN
};

// Sample rates the tool renders at: those the effect takes.
inline constexpr int min_sample_rate = static_cast<int>(plugkit::sample_rate_range::min_hz);
inline constexpr int max_sample_rate = static_cast<int>(plugkit::sample_rate_range::max_hz);
// The longest time or length the tool takes, in seconds: a day, far inside a 64-bit frame
// count at any rate.
inline constexpr double max_seconds = 24.0 * 60.0 * 60.0;

struct RenderOptions {
    std::string module_path;
    InputKind input_kind = InputKind::file;
    std::string input_path;
    double generated_seconds = 0.0;
    std::string output_path;
    std::optional<int> sample_rate;
    int block_size = 512;
    double tail_seconds = 0.0;
    SampleFormat format = SampleFormat::automatic;
    std::vector<ParamSetting> settings;
    std::optional<double> tempo; // none: the host reports no tempo
    bool no_time = false;        // the host gives no time information at all
    std::vector<TimedMidi> midi;
    std::string load_preset, load_bank, save_preset, save_bank;
    std::string config; // --config: a configuration file the module autoloads
    bool info = false;
    bool bench = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// Parses argv[1..]; throws RenderFailure with ExitCode::usage or ExitCode::bad_value.
RenderOptions parse_options(const std::vector<std::string>& args,
                            const std::string& default_module);

// The --help text; default_module says which module loads without --module.
std::string usage_text(const std::string& default_module);

// Parsing helpers shared with the tests: each throws RenderFailure(bad_value) naming `what`.
double parse_number(const std::string& text, const std::string& what);
TimedMidi parse_midi(const std::string& text, TimedMidi::Kind kind);

} // namespace render
