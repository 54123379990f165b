#include "plugkit/jack/JackApplication.h"

#include "plugkit/DspInterface.h"
#include "plugkit/GuiInterface.h"
#include "plugkit/ProductIdentity.h"
#include "plugkit/SampleRateRange.h"
#include "plugkit/jack/HostDspJack.h"
#include "plugkit/jack/HostGuiJack.h"
#include "plugkit/jack/JackAppWindowX11.h"
#include "plugkit/jack/JackClient.h"
#include "plugkit/jack/JackPlugin.h"
#include "plugkit/jack/JackPreferences.h"
#include "plugkit/programs/ProgramSlot.h"
#include "plugkit/programs/StateFile.h"
#include "sys/UserFolders.h"
#include "sys/WholeFile.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>

namespace plugkit {

namespace {

constexpr const char* state_file_name = "JACK state.fxp";
// The main loop's period: the editor's timers and the window's events are handled this often.
constexpr long loop_period_ns = 5'000'000;

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void on_stop_signal(int signal_number) {
    stop_signal = signal_number;
}

void set_stop_signals(sigset_t& set) {
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
}

// From the first moment on, SIGINT and SIGTERM only raise the flag that every step of the start
// and the main loop look at.
void install_stop_handlers() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// While it lives, the stop signals are blocked in the main thread, so that the threads started
// meanwhile (JACK's, the MIDI devices', the worker) inherit the block and the signals reach
// the main thread only; one that comes meanwhile waits until the end of the scope.
class StopSignalsHeldForNewThreads {
public:
    StopSignalsHeldForNewThreads() {
        sigset_t set;
        set_stop_signals(set);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
    }
    ~StopSignalsHeldForNewThreads() {
        sigset_t set;
        set_stop_signals(set);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }
    StopSignalsHeldForNewThreads(const StopSignalsHeldForNewThreads&) = delete;
    StopSignalsHeldForNewThreads& operator=(const StopSignalsHeldForNewThreads&) = delete;
};

bool is_stop_asked() {
    return stop_signal != 0;
}

// A name beside path for a state kept aside that no earlier one has: ".damaged", then
// ".damaged-2" and so on; empty when all of them are taken.
std::string find_aside_name(const std::string& path) {
    constexpr int max_asides = 100;
    for (int n = 1; n <= max_asides; ++n) {
        std::string name = path + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n));
        std::error_code code;
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, code))) {
            return name;
        }
    }
    return {};
}

int code(JackExitCode value) {
    return static_cast<int>(value);
}

void sleep_one_period() {
    const timespec period{0, loop_period_ns};
    nanosleep(&period, nullptr); // a signal only shortens the wait
}

class Application {
public:
    Application(std::string program, const JackAppOptions& options, JackAppParts parts)
        : _program(std::move(program)), _options(options), _parts(std::move(parts)) {}

    int run();

private:
    void say(const std::string& text) const { std::cerr << _program << ": " << text << "\n"; }
    std::string get_state_path() const;
    bool read_preset(std::vector<std::uint8_t>& bytes);
    // The program chunk that a state or preset file holds (a program file of this plug-in, or
    // a bare chunk of an earlier version); false, with why, for anything else.
    bool take_program_chunk(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& chunk,
                            std::string& why) const;
    // The chunk in a program file of this plug-in.
    std::vector<std::uint8_t> make_program_file(const std::vector<std::uint8_t>& chunk) const;
    // Moves a state that cannot be used out of the way, so that saving at the end does not
    // overwrite what may still be mended, and says so.
    void keep_aside(const std::string& path, const std::string& why);
    void create_plugin(float sample_rate);
    void restore_state();
    // Activates the client (processing starts), connects the ports when asked and opens the
    // window; false, having said why, when the client cannot be activated.
    bool start_running();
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

std::string Application::get_state_path() const {
    return _preference_folder.empty() ? std::string() : _preference_folder + "/" + state_file_name;
}

bool Application::read_preset(std::vector<std::uint8_t>& bytes) {
    if (_options.load_preset.empty()) {
        return true;
    }
    std::vector<std::uint8_t> file;
    const sys::ReadResult result = sys::read_whole_file(_options.load_preset, file);
    std::string why = sys::describe(result);
    if (result != sys::ReadResult::ok || !take_program_chunk(file, bytes, why)) {
        say("the preset \"" + _options.load_preset + "\" " + why + "; nothing was changed");
        return false;
    }
    return true;
}

bool Application::take_program_chunk(const std::vector<std::uint8_t>& file,
                                     std::vector<std::uint8_t>& chunk, std::string& why) const {
    const auto contents = state_file::read(file, why);
    if (!contents || !state_file::belongs_to(*contents, _parts.unique_id, why)) {
        return false;
    }
    if (contents->is_container() && contents->kind != state_file::Contents::Kind::program_chunk) {
        why = contents->is_bank() ? "holds a bank, not a program"
                                  : "holds a host's list of values, not the program's chunk";
        return false;
    }
    chunk = contents->chunk;
    return true;
}

std::vector<std::uint8_t>
Application::make_program_file(const std::vector<std::uint8_t>& chunk) const {
    ProgramSlot program;
    program.read_record(chunk.data(), chunk.size());
    return state_file::write_program({_parts.unique_id, state_file::framework_plugin_version},
                                     program.get_name(),
                                     static_cast<std::int32_t>(program.use_values().size()), chunk);
}

void Application::keep_aside(const std::string& path, const std::string& why) {
    const std::string aside = find_aside_name(path);
    std::error_code code;
    if (!aside.empty()) {
        std::filesystem::rename(path, aside, code);
    }
    if (aside.empty() || code) {
        say("the saved state \"" + path + "\" " + why + " and could not be kept aside (" +
            (aside.empty() ? std::string("too many damaged states beside it") : code.message()) +
            "); starting from the defaults, and the state saved on exit replaces it");
        return;
    }
    say("the saved state \"" + path + "\" " + why + " (kept as \"" + aside +
        "\"); starting from the defaults");
}

void Application::create_plugin(float sample_rate) {
    DspInterface* dsp = _parts.dsp.get();
    std::unique_ptr<GuiInterface> gui;
    if (!_options.no_gui && _parts.make_gui) {
        gui = _parts.make_gui();
    }
    GuiInterface* gui_ptr = gui.get();
    // From here on the adapter owns the DSP and editor objects.
    _plugin =
        std::make_unique<JackPlugin>(std::move(_parts.dsp), std::move(gui), _parts.midi_receiver);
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
    const sys::ReadResult result =
        path.empty() ? sys::ReadResult::cannot_open : sys::read_whole_file(path, bytes);
    if (result == sys::ReadResult::cannot_open) {
        return; // a first start
    }
    std::string why = sys::describe(result);
    std::vector<std::uint8_t> chunk;
    if (result != sys::ReadResult::ok || !take_program_chunk(bytes, chunk, why)) {
        keep_aside(path, why);
    } else if (!_plugin->set_state(chunk)) {
        keep_aside(path, "is damaged");
    }
}

int Application::save_all() {
    int result = code(JackExitCode::ok);
    const std::vector<std::uint8_t> file = make_program_file(_plugin->get_state());
    const std::string path = get_state_path();
    std::string error;
    if (path.empty()) {
        error = "no preference folder is known";
    } else if (!sys::make_folders(_preference_folder)) {
        error = "its folder cannot be made";
    } else {
        error = sys::write_file_atomically(path, file.data(), file.size());
    }
    if (!error.empty()) {
        say("cannot save the state into \"" + path + "\": " + error);
        result = code(JackExitCode::unwritable);
    }
    if (!_options.save_preset.empty()) {
        error = sys::write_file_atomically(_options.save_preset, file.data(), file.size());
        if (!error.empty()) {
            say("cannot save the preset into \"" + _options.save_preset + "\": " + error);
            result = code(JackExitCode::unwritable);
        }
    }
    return result;
}

bool Application::start_running() {
    std::string error;
    bool activated = false;
    {
        const StopSignalsHeldForNewThreads held;
        activated = _client->activate(*_plugin, error);
    }
    if (!activated) {
        say(error);
        return false;
    }
    if (_options.connect && !_client->connect_physical_ports()) {
        say("could not connect to the server's capture and playback ports");
    }
    if (GuiInterface* gui = _plugin->use_gui()) {
        // The knobs read "MouseCompatibility" below the maker's key, as in the plug-ins.
        _plugin->use_core().apply_editor_preferences();
        _window = std::make_unique<JackAppWindowX11>(*gui, _identity, _options.scale);
        if (!_window->open()) {
            _window.reset();
            say("cannot open the display; running without the window");
        }
    }
    return true;
}

int Application::loop() {
    while (stop_signal == 0) {
        if (_client->has_lost_server()) {
            return code(JackExitCode::server_gone);
        }
        if (_window != nullptr) {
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
    if (!read_preset(preset)) {
        return code(JackExitCode::bad_preset);
    }
    std::string error;
    {
        const StopSignalsHeldForNewThreads held;
        _client = JackClient::open(_identity.product, _options.server, error);
    }
    if (is_stop_asked()) {
        return code(JackExitCode::ok);
    }
    if (_client == nullptr) {
        say(error +
            ". Start one first, for example with \"jackd -d alsa\", or run under "
            "PipeWire's JACK layer with \"pw-jack " +
            _program + "\".");
        return code(JackExitCode::no_server);
    }
    const float rate = _client->get_sample_rate();
    if (!sample_rate_range::contains(rate)) {
        say("the JACK server runs at " + std::to_string(static_cast<long>(rate)) +
            " Hz; the effect runs at " +
            std::to_string(static_cast<long>(sample_rate_range::min_hz)) + " to " +
            std::to_string(static_cast<long>(sample_rate_range::max_hz)) +
            " Hz. Start the server at another rate, for example \"jackd -d alsa -r 48000\".");
        return code(JackExitCode::bad_sample_rate);
    }
    {
        const StopSignalsHeldForNewThreads held;
        create_plugin(rate);
    }
    restore_state();
    if (!preset.empty() && !_plugin->set_state(preset)) {
        say("the preset \"" + _options.load_preset +
            "\" is not a valid program; nothing was "
            "changed");
        return code(JackExitCode::bad_preset);
    }
    if (!is_stop_asked() && !start_running()) {
        return code(JackExitCode::no_server);
    }
    const int result = loop();
    _window.reset();
    const bool lost_server = result == code(JackExitCode::server_gone);
    _client.reset(); // processing ends before the state is read
    const int saved = save_all();
    if (lost_server) {
        say(saved == code(JackExitCode::ok) ? "the JACK server went away; the state was saved"
                                            : "the JACK server went away; the state was not "
                                              "saved");
    }
    // A state that could not be saved is what the user must hear of first.
    return saved != code(JackExitCode::ok) ? saved : result;
}

} // namespace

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
