/*
 * Turns the command line into option fields and supplies the usage text. Parsing walks the
 * arguments once from left to right and stops at the first error, leaving the fields set so far as
 * they are. A repeated option overwrites the earlier value. The error text leaves out the
 * program's name, which the caller puts in front.
 */
#include "plugkit/jack/JackAppOptions.h"

#include <map>

namespace plugkit {

bool JackAppOptions::parse(const std::vector<std::string>& args, JackAppOptions& options,
                           std::string& error) {
    // The two tables map an option's spelling to the field it fills, so a new flag or text option
    // needs an entry here and a line in get_help. The pointers lead straight into options.
    const std::map<std::string, bool*> flags = {{"--help", &options.show_help},
                                                {"-h", &options.show_help},
                                                {"--version", &options.show_version},
                                                {"--no-gui", &options.no_gui},
                                                {"--connect", &options.connect}};
    const std::map<std::string, std::string*> values = {{"--server", &options.server},
                                                        {"--load-preset", &options.load_preset},
                                                        {"--save-preset", &options.save_preset}};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (const auto flag = flags.find(arg); flag != flags.end()) {
            *flag->second = true;
            continue;
        }
        // This option has its own branch because it accepts just two values. A missing argument or
        // one such as 3 is an error; without the option, scale stays as the caller set it.
        if (arg == "--scale") {
            if (i + 1 >= args.size() || (args[i + 1] != "1" && args[i + 1] != "2")) {
                error = "option --scale takes 1 or 2";
                return false;
            }
            // The increment consumes the value: for "--scale 2 --connect", i goes from 0 to 1 here
            // and the loop then moves on to "--connect" at 2.
            options.scale = args[++i] == "2" ? 2 : 1;
            continue;
        }
        const auto value = values.find(arg);
        if (value == values.end()) {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
        // The count is tested before args[i + 1] is read. An empty value is refused because an
        // empty field means that the option was not given.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = "option " + arg + " needs a value";
            return false;
        }
        *value->second = args[++i];
    }
    return true;
}

// The exit codes at the end repeat the numbers of JackExitCode, so the two must be changed
// together.
std::string JackAppOptions::get_help(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "Runs the effect as a JACK client with two audio inputs, two audio outputs and a\n"
           "MIDI input, with its face in a window. The state is saved into the preference\n"
           "folder on exit and restored at the next start.\n"
           "\n"
           "Options:\n"
           "  --no-gui             run without the window\n"
           "  --connect            connect the inputs to the first capture ports and the\n"
           "                       outputs to the first playback ports\n"
           "  --server NAME        use the JACK server NAME instead of the default one\n"
           "  --load-preset FILE   start with the program chunk in FILE (.fxp)\n"
           "  --save-preset FILE   store the program chunk into FILE on exit\n"
           "  --scale 1|2          the face at its size (512 x 384) or at twice its size\n"
           "                       (1024 x 768); without it the desktop's Xft.dpi decides\n"
           "                       (144 dpi and more: twice the size)\n"
           "  --help               show this text\n"
           "  --version            show the version\n"
           "\n"
           "Exit codes: 0 done, 1 unexpected failure, 2 bad command line, 3 no JACK server,\n"
           "4 the JACK server went away (the state was saved), 5 the preset could not be\n"
           "loaded, 6 the state or the preset could not be saved.\n";
}

} // namespace plugkit
