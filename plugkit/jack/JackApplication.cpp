/*
 * Runs the effect as a JACK application, from the command line to the exit code. The order of the
 * start matters: stop signals are blocked, the preset is read, the client connects, the adapter is
 * built and given its state, processing starts, and then the window opens. The main thread polls
 * for a signal, a lost server or a closed window until one of them ends the loop. The window and
 * the client are then taken down before the adapter's state is saved.
 */
#include "plugkit/jack/JackApplication.h"

#include "plugkit/DspInterface.h"
#include "plugkit/GuiInterface.h"
#include "plugkit/ProductIdentity.h"
#include "plugkit/jack/HostDspJack.h"
#include "plugkit/jack/HostGuiJack.h"
#include "plugkit/jack/JackAppWindowX11.h"
#include "plugkit/jack/JackClient.h"
#include "plugkit/jack/JackPlugin.h"
#include "plugkit/jack/JackPreferences.h"
#include "sys/UserFolders.h"
#include "sys/WholeFile.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <iostream>

namespace plugkit {

namespace {

constexpr const char* state_file_name = "JACK state.fxp";
// The main loop's period: the editor's timers and the window's events are handled this often.
constexpr long loop_period_ns = 5'000'000;

// Written by the signal handler and polled by loop; volatile sig_atomic_t is a type that a handler
// may portably store to. 0 means no signal yet, as signal numbers are above 0.
volatile std::sig_atomic_t stop_signal = 0;

extern "C" void on_stop_signal(int signal_number) {
    stop_signal = signal_number;
}

void set_stop_signals(sigset_t& set) {
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
}

// Installs the handlers and blocks the signals, so that the threads started from now on (JACK's,
// the MIDI devices') inherit the block and the signals reach the main thread only, once
// unblock_stop_signals has run; a signal that comes meanwhile waits for it.
void install_stop_handlers() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigset_t set;
    set_stop_signals(set);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void unblock_stop_signals() {
    sigset_t set;
    set_stop_signals(set);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int code(JackExitCode value) {
    return static_cast<int>(value);
}

void sleep_one_period() {
    // 5,000,000 ns are 5 ms, so the loop turns at most about 200 times a second.
    const timespec period{0, loop_period_ns};
    nanosleep(&period, nullptr); // a signal only shortens the wait
}

// One run of the application. An object serves for a single run, since create_plugin moves the DSP
// object out of _parts.
class Application {
public:
    Application(std::string program, const JackAppOptions& options, JackAppParts parts)
        : _program(std::move(program)), _options(options), _parts(std::move(parts)) {}

    int run();

private:
    void say(const std::string& text) const { std::cerr << _program << ": " << text << "\n"; }
    std::string get_state_path() const;
    bool read_preset(std::vector<std::uint8_t>& bytes);
    void create_plugin(float sample_rate);
    void restore_state();
    int loop();
    int save_all();

    std::string _program;
    JackAppOptions _options;
    JackAppParts _parts;
    ProductIdentity _identity;
    std::string _preference_folder;
    // Destroyed in the reverse order: the window, then the client (processing ends), then the
    // adapter with the DSP and editor objects.
    std::unique_ptr<JackPlugin> _plugin;
    std::unique_ptr<JackClient> _client;
    std::unique_ptr<JackAppWindowX11> _window;
};

// An empty preference folder gives an empty path, which restore_state takes as nothing saved and
// save_all as a failure.
std::string Application::get_state_path() const {
    return _preference_folder.empty() ? std::string() : _preference_folder + "/" + state_file_name;
}

// Succeeds with bytes left empty when no preset was asked for; run uses the emptiness to skip
// applying one.
bool Application::read_preset(std::vector<std::uint8_t>& bytes) {
    if (_options.load_preset.empty()) {
        return true;
    }
    if (!sys::read_whole_file(_options.load_preset, bytes)) {
        say("cannot read the preset \"" + _options.load_preset + "\"; nothing was changed");
        return false;
    }
    return true;
}

void Application::create_plugin(float sample_rate) {
    // The raw pointers are taken before the unique_ptrs are moved from; the objects themselves
    // stay at the same address.
    DspInterface* dsp = _parts.dsp.get();
    std::unique_ptr<GuiInterface> gui;
    if (!_options.no_gui && _parts.make_gui) {
        gui = _parts.make_gui();
    }
    GuiInterface* gui_ptr = gui.get();
    // From here on the adapter owns the DSP and editor objects.
    _plugin =
        std::make_unique<JackPlugin>(std::move(_parts.dsp), std::move(gui), _parts.midi_receiver);
    // The host services need the finished adapter, so they are attached after it is built. Both
    // objects must know their host and each other before init_and_start runs.
    dsp->set_host(new HostDspJack(*_plugin));
    if (gui_ptr != nullptr) {
        gui_ptr->set_host(new HostGuiJack(*_plugin));
        dsp->set_gui(gui_ptr);
        gui_ptr->set_dsp(dsp);
    }
    _plugin->init_and_start(sample_rate);
}

void Application::restore_state() {
    const std::string path = get_state_path();
    std::vector<std::uint8_t> bytes;
    if (path.empty() || !sys::read_whole_file(path, bytes)) {
        return; // a first start
    }
    if (!_plugin->set_state(bytes)) {
        // Kept aside, so that saving at the end does not overwrite what may still be mended.
        const std::string aside = path + ".damaged";
        std::rename(path.c_str(), aside.c_str());
        say("the saved state in \"" + path + "\" is damaged (kept as \"" + aside +
            "\"); starting from the defaults");
    }
}

int Application::save_all() {
    // The preset is tried even when the state could not be written, and one failure is enough for
    // exit code 6.
    int result = code(JackExitCode::ok);
    const std::vector<std::uint8_t> state = _plugin->get_state();
    const std::string path = get_state_path();
    // An empty path ends the chain before a folder is made. An empty result from
    // write_file_atomically means success.
    if (path.empty() || !sys::make_folders(_preference_folder) ||
        !sys::write_file_atomically(path, state.data(), state.size()).empty()) {
        say("cannot save the state into \"" + path + "\"");
        result = code(JackExitCode::unwritable);
    }
    if (!_options.save_preset.empty() &&
        !sys::write_file_atomically(_options.save_preset, state.data(), state.size()).empty()) {
        say("cannot save the preset into \"" + _options.save_preset + "\"");
        result = code(JackExitCode::unwritable);
    }
    return result;
}

// Gives ok after a signal or a closed window and server_gone after a lost server. Without a
// window, a turn is just the checks and the sleep.
int Application::loop() {
    while (stop_signal == 0) {
        if (_client->has_lost_server()) {
            return code(JackExitCode::server_gone);
        }
        if (_window != nullptr) {
            // Handed over before the window's turn, so that the editor can show the new tempo in
            // the same turn.
            _plugin->pass_tempo_to_editor();
            if (_window->process_events()) {
                break;
            }
        }
        sleep_one_period();
    }
    return code(JackExitCode::ok);
}

int Application::run() {
    install_stop_handlers();
    DspInterface& dsp = *_parts.dsp;
    _identity = ProductIdentity::of(dsp);
    _preference_folder = get_preference_folder(dsp);

    std::vector<std::uint8_t> preset;
    // Read before the client opens, so an unreadable file ends the run before anything is
    // connected or restored.
    if (!read_preset(preset)) {
        return code(JackExitCode::bad_preset);
    }
    std::string error;
    _client = JackClient::open(_identity.product, _options.server, error);
    if (_client == nullptr) {
        say(error +
            ". Start one first, for example with \"jackd -d alsa\", or run under "
            "PipeWire's JACK layer with \"pw-jack " +
            _program + "\".");
        return code(JackExitCode::no_server);
    }
    create_plugin(_client->get_sample_rate());
    // The saved state goes in first, so that a preset from the command line is applied on top of
    // it.
    restore_state();
    if (!preset.empty() && !_plugin->set_state(preset)) {
        say("the preset \"" + _options.load_preset +
            "\" is not a valid program; nothing was "
            "changed");
        // Returning here bypasses save_all, so the state file is not rewritten after a refused
        // preset.
        return code(JackExitCode::bad_preset);
    }
    // Activated once the state is in place, so that the first cycle already runs with it.
    if (!_client->activate(*_plugin, error)) {
        say(error);
        return code(JackExitCode::no_server);
    }
    if (_options.connect && !_client->connect_physical_ports()) {
        say("could not connect to the server's capture and playback ports");
    }
    // Null with --no-gui or when the parts offer no editor; the loop then runs without a window.
    if (GuiInterface* gui = _plugin->use_gui()) {
        // The knobs read "MouseCompatibility" below the maker's key, as in the plug-ins.
        _plugin->use_core().apply_editor_preferences();
        _window = std::make_unique<JackAppWindowX11>(*gui, _identity, _options.scale);
        if (!_window->open()) {
            _window.reset();
            say("cannot open the display; running without the window");
        }
    }
    // A signal held back since install_stop_handlers is delivered here. The loop then ends at its
    // first test, and the run still goes through the normal save.
    unblock_stop_signals();
    int result = loop();
    _window.reset();
    const bool lost_server = result == code(JackExitCode::server_gone);
    _client.reset(); // processing ends before the state is read
    const int saved = save_all();
    if (lost_server) {
        say("the JACK server went away; the state was saved");
    }
    // The loop's own code comes first: a 4 stays 4, while a 0 gives way to the result of saving,
    // for example 6.
    return result != code(JackExitCode::ok) ? result : saved;
}

} // namespace

// Gives the process's exit code. Help and version return before parts is moved from and before
// JACK is contacted; an exception during the run ends as a message and code 1.
int run_jack_application(const std::string& program, const std::vector<std::string>& args,
                         JackAppParts parts) {
    JackAppOptions options;
    std::string error;
    if (!JackAppOptions::parse(args, options, error)) {
        std::cerr << program << ": " << error << "\n" << JackAppOptions::get_help(program);
        return code(JackExitCode::usage);
    }
    if (options.show_help) {
        std::cout << JackAppOptions::get_help(program);
        return code(JackExitCode::ok);
    }
    if (options.show_version) {
        std::cout << parts.version_line;
        return code(JackExitCode::ok);
    }
    try {
        Application application(program, options, std::move(parts));
        return application.run();
    } catch (const std::exception& failure) {
        std::cerr << program << ": " << failure.what() << "\n";
        return code(JackExitCode::failure);
    }
}

} // namespace plugkit
