#pragma once

#include <string>
#include <vector>

namespace plugkit {

// Exit codes of the JACK application.
enum class JackExitCode : int {
    ok = 0,
    failure = 1,     // anything unexpected
    usage = 2,       // unknown option or missing argument
    no_server = 3,   // no JACK server to connect to
    server_gone = 4, // the server went away while running (the state was saved)
    bad_preset = 5,  // the preset to load could not be read or was refused
    unwritable = 6,  // the state or the preset could not be saved
};

// The command line of the JACK application.
struct JackAppOptions {
    bool show_help = false;
    bool show_version = false;
    bool no_gui = false;
    bool connect = false;
    std::string server;      // empty: the default server
    std::string load_preset; // empty: none
    std::string save_preset; // empty: none
    int scale = 0;           // the face's scale, 1 or 2; 0: as the screen's settings say

    // Parses the arguments after the program name. False, with error, for an unknown option
    // or an option without its value.
    static bool parse(const std::vector<std::string>& args, JackAppOptions& options,
                      std::string& error);
    // The --help text for program (the executable's name).
    static std::string get_help(const std::string& program);
};

} // namespace plugkit
