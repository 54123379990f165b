#pragma once

// Exit codes of felinade-render and the error that carries one out of the tool's steps.

#include <stdexcept>
#include <string>

namespace render {

enum class ExitCode : int {
    ok = 0,
    failure = 1, // anything unexpected
    usage = 2,   // unknown option, missing argument, wrong number of files
    module_unloadable = 3,
    not_vst2 = 4,   // no entry, no effect record, or no VST 2 magic
    unreadable = 5, // input audio or chunk file
    unwritable = 6, // output audio or chunk file
    unknown_param = 7,
    bad_value = 8,     // a value the tool or the plug-in refuses
    interrupted = 130, // stopped by SIGINT, SIGTERM, SIGHUP or SIGXFSZ, as shells report a Ctrl-C
};

class RenderFailure : public std::runtime_error {
public:
    RenderFailure(ExitCode code, const std::string& message)
        : std::runtime_error(message), _code(code) {}
    ExitCode get_code() const { return _code; }

private:
    ExitCode _code;
};

} // namespace render
