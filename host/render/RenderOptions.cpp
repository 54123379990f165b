/*
 * Turns the command line into a RenderOptions, and holds the help text. parse_options looks each
 * word up in two tables, one of flags that set a bool and one of handlers that parse a value; the
 * remaining words are taken as file names and given their roles after the loop, when the kind of
 * input is known. Handlers write straight into the options and use small parsers that throw
 * RenderFailure, so a refused command line yields no options at all. Parameter names and display
 * texts are only stored, since checking them needs the loaded plug-in.
 */
#include "host/render/RenderOptions.h"

#include "host/render/RenderFailure.h"
#include "host/vst2host/MidiEventList.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

namespace render {

namespace {

constexpr int max_block_size = 65536;
// Channels as the user types them, from 1; parse_midi stores them from 0.
constexpr int max_channel = 16;
constexpr int max_7bit = 127;
// Two 7-bit halves: 128 * 128 - 1.
constexpr int max_14bit = 16383;

[[noreturn]] void bad_value(const std::string& message) {
    throw RenderFailure(ExitCode::bad_value, message);
}

// Kept apart from bad_value because main adds the hint about --help for the usage code only.
[[noreturn]] void bad_usage(const std::string& message) {
    throw RenderFailure(ExitCode::usage, message);
}

// Keeps empty fields, so that a missing field is not hidden from callers that count them: "a::b"
// gives three parts, the middle one empty. An empty text gives no parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    // getline yields nothing after a final separator, so the empty last field is added by hand:
    // "1:7:" becomes "1", "7" and "".
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // A text of blanks alone has no first character to keep; without this return the substr below
    // would be given npos as its start and throw.
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Reads a decimal whole number, both limits included. The error quotes the text as typed, not the
// trimmed copy.
int parse_int(const std::string& text, const std::string& what, int lo, int hi) {
    const std::string t = trim(text);
    int value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The end pointer must reach the end of the text, which refuses "48k" and "1.5". A number too
    // large for int comes back as an error code and is refused with the same message.
    if (t.empty() || error != std::errc() || end != t.data() + t.size() || value < lo ||
        value > hi) {
        bad_value(what + " must be a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi) + ", not \"" + text + "\"");
    }
    return value;
}

double parse_non_negative(const std::string& text, const std::string& what) {
    const double value = parse_number(text, what);
    if (value < 0.0) {
        bad_value(what + " cannot be negative: \"" + text + "\"");
    }
    return value;
}

// A time or a length in seconds: 0 to max_seconds. A longer one is refused as a usage error
// before any frame count is computed from it.
double parse_seconds(const std::string& text, const std::string& what) {
    // Bounding the length here keeps later products of seconds and sample rate small enough for a
    // 64-bit frame count.
    const double value = parse_non_negative(text, what);
    if (value > max_seconds) {
        bad_usage(what + " must be at most " + std::to_string(static_cast<int>(max_seconds)) +
                  " seconds (24 hours), not \"" + text + "\"");
    }
    return value;
}

// Spaces and commas are dropped before the digits are paired, so "B0 07 7F" and "B0077F" both give
// 0xB0, 0x07, 0x7F. Pairing ignores where the separators stood: "B 0" is one byte, 0xB0.
std::vector<std::uint8_t> parse_hex_bytes(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == ' ' || c == ',') {
            continue;
        }
        // The cast is needed because isxdigit is undefined for negative values, which a plain char
        // can hold for non-ASCII text.
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            bad_value("MIDI bytes must be hexadecimal: \"" + text + "\"");
        }
        digits += c;
    }
    if (digits.empty() || digits.size() % 2 != 0) {
        bad_value("MIDI bytes need two hexadecimal digits each: \"" + text + "\"");
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        // stoi cannot throw here: each pair holds two characters already known to be hexadecimal
        // digits.
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Fills one of two fields: "72000f" sets the frame, "1.5" sets the seconds and leaves the frame
// unset. schedule_midi later turns seconds into frames, since the sample rate may still depend on
// the input file.
void parse_time(const std::string& text, TimedMidi& midi) {
    const std::string t = trim(text);
    if (!t.empty() && (t.back() == 'f' || t.back() == 'F')) {
        midi.frame = parse_int(t.substr(0, t.size() - 1), "a MIDI frame", 0, INT32_MAX);
        return;
    }
    midi.seconds = parse_seconds(t, "a MIDI time");
}

// Cuts at the first equals sign, so the value may contain others but the name cannot. A value may
// be empty in the plain form; the plug-in then decides whether it accepts it.
ParamSetting parse_setting(const std::string& text, bool normalized) {
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        bad_usage("expected NAME=VALUE, not \"" + text + "\"");
    }
    ParamSetting setting{trim(text.substr(0, eq)), trim(text.substr(eq + 1)), normalized};
    if (normalized) {
        // The number is only checked here; the setting keeps its text, and apply_settings parses
        // it again when it sets the parameter.
        const double v = parse_number(setting.text, "the normalized value of " + setting.name);
        if (v < 0.0 || v > 1.0) {
            bad_value("the normalized value of " + setting.name + " must lie in 0..1, not " +
                      setting.text);
        }
    }
    return setting;
}

SampleFormat parse_format(const std::string& text) {
    static const std::map<std::string, SampleFormat> formats{{"float", SampleFormat::float32},
                                                             {"pcm16", SampleFormat::pcm16},
                                                             {"pcm24", SampleFormat::pcm24}};
    // The match is exact, including case: "PCM16" is refused.
    const auto it = formats.find(text);
    if (it == formats.end()) {
        bad_value("the sample format is float, pcm16 or pcm24, not \"" + text + "\"");
    }
    return it->second;
}

} // namespace

// Accepts a finite number that fills the whole text apart from blanks around it. "1.5x" is refused
// because stod uses 3 of its 4 characters.
double parse_number(const std::string& text, const std::string& what) {
    const std::string t = trim(text);
    std::size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(t, &used);
    } catch (const std::exception&) {
        // A text that is no number and one out of double's range both end here. Zero characters
        // used then fails the length test below, so one message serves both.
        used = 0;
    }
    // The test for an empty text is needed on its own, because there 0 characters used equals the
    // length of 0. The finiteness test is needed because stod accepts "inf" and "nan".
    if (t.empty() || used != t.size() || !std::isfinite(value)) {
        bad_value(what + " must be a number, not \"" + text + "\"");
    }
    return value;
}

// Parses two shapes: TIME:HEXBYTES for raw bytes, and TIME:CHANNEL:NUMBER:VALUE for the rest. For
// example, "0.5:1:7:100" as a controller change gives 0.5 s, channel 0, number 7 and value 100.
TimedMidi parse_midi(const std::string& text, TimedMidi::Kind kind) {
    TimedMidi midi;
    midi.kind = kind;
    const std::vector<std::string> parts = split(text, ':');
    if (kind == TimedMidi::Kind::bytes) {
        if (parts.size() != 2) {
            bad_value("expected TIME:HEXBYTES, not \"" + text + "\"");
        }
        parse_time(parts[0], midi);
        midi.bytes = parse_hex_bytes(parts[1]);
        // A throwaway list judges the bytes by the same call that add_event makes during the
        // render, so a bad sequence is refused before any audio is processed.
        vst2host::MidiEventList probe;
        if (!probe.add_bytes(0, midi.bytes)) {
            bad_value("\"" + parts[1] + "\" is not a sequence of MIDI channel messages");
        }
        return midi;
    }
    if (parts.size() != 4) {
        bad_value("expected TIME:CHANNEL:NUMBER:VALUE, not \"" + text + "\"");
    }
    parse_time(parts[0], midi);
    // Typed as 1 to 16, stored as 0 to 15.
    midi.channel = parse_int(parts[1], "the MIDI channel", 1, max_channel) - 1;
    const bool is_cc = kind == TimedMidi::Kind::cc;
    // Controllers and their values have 7 bits, up to 127; registered and non-registered parameter
    // numbers and their values have 14, up to 16383.
    midi.number = parse_int(parts[2], is_cc ? "the controller" : "the parameter number", 0,
                            is_cc ? max_7bit : max_14bit);
    midi.value = parse_int(parts[3], "the MIDI value", 0, is_cc ? max_7bit : max_14bit);
    return midi;
}

// Throws on the first fault it meets, so options are handled strictly from left to right. The
// default module path holds unless --module replaces it.
RenderOptions parse_options(const std::vector<std::string>& args,
                            const std::string& default_module) {
    RenderOptions options;
    options.module_path = default_module;
    std::vector<std::string> files;

    using Handler = std::function<void(const std::string&)>;
    // The handlers hold references to the local options, so the table must not outlive this call.
    // For an option given twice the last value stays, except for --set, --set-norm and the MIDI
    // options, which add to a list.
    const std::map<std::string, Handler> with_value{
        {"--module", [&](const std::string& v) { options.module_path = v; }},
        {"--rate",
         [&](const std::string& v) {
             options.sample_rate =
                 parse_int(v, "the sample rate", min_sample_rate, max_sample_rate);
         }},
        {"--block",
         [&](const std::string& v) {
             options.block_size = parse_int(v, "the block size", 1, max_block_size);
         }},
        {"--silence",
         [&](const std::string& v) {
             // Besides the length, this changes what the file names mean: with generated input a
             // single name is the output. If --silence and --noise are both given, the later one
             // decides kind and length.
             options.input_kind = InputKind::silence;
             options.generated_seconds = parse_seconds(v, "the length of the silence");
         }},
        {"--noise",
         [&](const std::string& v) {
             options.input_kind = InputKind::noise;
             options.generated_seconds = parse_seconds(v, "the length of the noise");
         }},
        {"--tail",
         [&](const std::string& v) { options.tail_seconds = parse_seconds(v, "the tail"); }},
        {"--format", [&](const std::string& v) { options.format = parse_format(v); }},
        {"--set",
         [&](const std::string& v) { options.settings.push_back(parse_setting(v, false)); }},
        {"--set-norm",
         [&](const std::string& v) { options.settings.push_back(parse_setting(v, true)); }},
        {"--tempo",
         [&](const std::string& v) {
             const double bpm = parse_number(v, "the tempo");
             // Zero is refused as well as negative values, unlike for times, where 0 is allowed.
             if (bpm <= 0.0) {
                 bad_value("the tempo must be above 0 BPM, not " + v);
             }
             options.tempo = bpm;
         }},
        {"--midi",
         [&](const std::string& v) {
             options.midi.push_back(parse_midi(v, TimedMidi::Kind::bytes));
         }},
        {"--cc",
         [&](const std::string& v) { options.midi.push_back(parse_midi(v, TimedMidi::Kind::cc)); }},
        {"--rpn",
         [&](const std::string& v) {
             options.midi.push_back(parse_midi(v, TimedMidi::Kind::rpn));
         }},
        {"--nrpn",
         [&](const std::string& v) {
             options.midi.push_back(parse_midi(v, TimedMidi::Kind::nrpn));
         }},
        {"--load-preset", [&](const std::string& v) { options.load_preset = v; }},
        {"--load-bank", [&](const std::string& v) { options.load_bank = v; }},
        {"--save-preset", [&](const std::string& v) { options.save_preset = v; }},
        {"--save-bank", [&](const std::string& v) { options.save_bank = v; }},
        {"--config", [&](const std::string& v) { options.config = v; }},
    };
    // Flags point straight at their bool, and two names may share one, as --help and -h do.
    const std::map<std::string, bool*> flags{
        {"--info", &options.info},       {"--bench", &options.bench}, {"--quiet", &options.quiet},
        {"--no-time", &options.no_time}, {"--help", &options.help},   {"-h", &options.help},
        {"--version", &options.version},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool has_inline_value = false;
        if (arg.rfind("--", 0) == 0) {
            // Only the first equals sign splits the word, so "--set=Mix=50" gives the option --set
            // with the value "Mix=50". Words that do not begin with two dashes are left whole,
            // which keeps a file name with an equals sign intact.
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_inline_value = true;
            }
        }
        if (const auto flag = flags.find(arg); flag != flags.end()) {
            // Refuses "--quiet=no", which would otherwise turn the flag on.
            if (has_inline_value) {
                bad_usage(arg + " takes no value");
            }
            *flag->second = true;
        } else if (const auto handler = with_value.find(arg); handler != with_value.end()) {
            if (!has_inline_value) {
                if (i + 1 >= args.size()) {
                    bad_usage(arg + " needs a value");
                }
                // The next word is taken as the value whatever it looks like, so "--tail -1"
                // reaches the handler and is refused there as negative. Advancing i keeps the word
                // from being read again as an option or a file.
                value = args[++i];
            }
            handler->second(value);
        } else if (arg == "--") {
            // Everything after a bare "--" is a file name, so that names beginning with a dash can
            // be given.
            files.insert(files.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                         args.end());
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // The length test above lets a lone "-" through as a file name.
            bad_usage("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    // Returns before the checks on files and combinations, so that --help works without them. A
    // bad option anywhere on the line has still been refused by the loop.
    if (options.help || options.version) {
        return options;
    }

    const bool generated = options.input_kind != InputKind::file;
    const bool saves_state = !options.save_preset.empty() || !options.save_bank.empty();
    if (options.no_time && options.tempo) {
        bad_usage("--tempo and --no-time exclude each other");
    }
    if (options.info) {
        return options; // prints and stops; files are not looked at
    }
    // Assigns the names by their count and the kind of input: generated input takes one output, a
    // file takes input and output, and a benchmark of a file may leave the output out. Other
    // counts fall through to the usage error, except for no names at all, which a benchmark of
    // generated input or a request to save state allows.
    if (generated && files.size() == 1) {
        options.output_path = files[0];
    } else if (!generated && files.size() == 2) {
        options.input_path = files[0];
        options.output_path = files[1];
    } else if (!generated && files.size() == 1 && options.bench) {
        options.input_path = files[0];
    } else if (files.empty() && (options.bench ? generated : saves_state)) {
        // A benchmark of generated input, or a chunk made from settings alone.
    } else {
        bad_usage(generated ? "expected one output file after --silence or --noise"
                            : "expected an input file and an output file");
    }
    return options;
}

// Only the default module is filled in. The limits, defaults and exit codes are typed out in the
// text, so a change to max_block_size, the default rate or ExitCode must be repeated here by hand.
std::string usage_text(const std::string& default_module) {
    return "Usage: felinade-render [options] INPUT OUTPUT\n"
           "       felinade-render [options] --silence SECONDS|--noise SECONDS OUTPUT\n"
           "       felinade-render --info [--module PATH] [--config FILE]\n"
           "\n"
           "Renders audio through a VST 2 effect module, block by block, like a host.\n"
           "INPUT is any file libsndfile reads; OUTPUT's type follows its extension\n"
           "(.wav .aif .aiff .flac .ogg .caf .w64 .au). The output appears only when the\n"
           "whole render succeeded.\n"
           "\n"
           "Module and host:\n"
           "  --module PATH        the module (default: " +
           default_module +
           ")\n"
           "  --rate HZ            sample rate, 1000..768000 (default: the input's, else 44100)\n"
           "  --block FRAMES       block size, 1..65536 (default 512)\n"
           "  --tempo BPM          host tempo, reported as valid (default: no tempo)\n"
           "  --no-time            the host gives no time information at all\n"
           "Input and output (times and lengths at most 86400 seconds):\n"
           "  --silence SECONDS    render silence of this length instead of a file\n"
           "  --noise SECONDS      render white noise (-6 dBFS peak) of this length\n"
           "  --tail SECONDS       append this much silence to let echoes ring out\n"
           "  --format F           float, pcm16 or pcm24 (default float; pcm24 for .flac)\n"
           "Parameters and state (applied in this order: bank, preset, settings):\n"
           "  --set NAME=TEXT      set a parameter from its display text, e.g. \"Vin Rouge=75\"\n"
           "  --set-norm NAME=X    set a parameter to a normalized value 0..1\n"
           "  --load-bank FILE     --load-preset FILE   restore a bank (.fxb) or a program\n"
           "                       (.fxp), or a bare chunk of an earlier version\n"
           "  --save-bank FILE     --save-preset FILE   store the state after the render as\n"
           "                       a bank (.fxb) or a program (.fxp) file\n"
           "  --config FILE        load a configuration file (MIDI map, ports, parameter order)\n"
           "                       as the module's autoload would, before everything else\n"
           "MIDI (TIME in seconds, or frames with a suffix f; CHANNEL 1..16):\n"
           "  --midi TIME:HEX      raw channel messages, e.g. 1.5:B0077F\n"
           "  --cc TIME:CHANNEL:CONTROLLER:VALUE\n"
           "  --rpn TIME:CHANNEL:NUMBER:VALUE    --nrpn TIME:CHANNEL:NUMBER:VALUE\n"
           "                       14-bit number and value, sent as CC 101/100 (99/98), 6, 38\n"
           "Other:\n"
           "  --info               print the module's identity, parameters, pins and abilities\n"
           "                       (with --config, also the control map it loaded)\n"
           "  --bench              print the realtime factor (output file optional)\n"
           "  --quiet              no progress bar, no notes\n"
           "  --help               this text\n"
           "  --version            the version\n"
           "\n"
           "Exit codes: 0 done, 1 unexpected failure, 2 usage, 3 module cannot be loaded,\n"
           "4 not a VST 2 module, 5 unreadable file, 6 unwritable file, 7 unknown parameter,\n"
           "8 bad value, 130 interrupted.\n";
}

} // namespace render
