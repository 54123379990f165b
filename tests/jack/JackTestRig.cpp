/*
 * Starts a JACK server and the application as child processes, then drives the application through
 * two JACK clients in the test process. Both kinds of child go through spawn and are reaped with
 * waitpid, and a pid that is no longer valid is marked so that it is not signalled again. A test
 * needs a server that answers before it opens the clients, and the connections must hold before it
 * starts recording. From then on the test thread and JACK's callbacks share data through atomics:
 * a release store publishes what was written before it, and an acquire load makes it readable. The
 * state file helpers at the end work on their own, without server or clients.
 */
#include "tests/jack/JackTestRig.h"

#include "plugkit/programs/ProgramSlot.h"
#include "plugkit/programs/StateFile.h"

#include <jack/midiport.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

namespace jack_test {

namespace {

using Clock = std::chrono::steady_clock;
// How long each waiting loop here sleeps between two checks, so a limit can be overrun by about
// this much.
constexpr auto poll_interval = std::chrono::milliseconds(10);
constexpr auto server_start_limit = std::chrono::seconds(10);
constexpr auto server_stop_limit = std::chrono::seconds(5);

// log: when not empty, the file the child's standard output and error go to.
int spawn(const std::vector<std::string>& command, const std::string& log = {}) {
    // execvp takes mutable pointers and a closing null. The pointers borrow the strings of
    // command, which stay alive in the child because fork copies the whole process.
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& part : command) {
        argv.push_back(const_cast<char*>(part.c_str()));
    }
    argv.push_back(nullptr);
    const int pid = fork();
    if (pid == 0) {
        if (!log.empty()) {
            const int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(log_fd, STDOUT_FILENO);
            dup2(log_fd, STDERR_FILENO);
        }
        execvp(argv[0], argv.data());
        // Reached when execvp fails. _exit leaves without running the exit handlers or flushing
        // the stdio buffers copied from the test process. The parent sees exit code 127, the one
        // shells use for a command that was not found.
        _exit(127);
    }
    return pid;
}

// The exit code of a status from waitpid.
int decode_status(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    // A process ended by a signal gets 128 plus its number, as in a shell: SIGKILL is 9 and gives
    // 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// waitpid with a limit: true when the process ended (status set).
bool wait_pid(int pid, std::chrono::milliseconds limit, int& status) {
    const auto end = Clock::now() + limit;
    // The check comes before the clock is read, so a limit of zero still looks once and finds a
    // process that has already ended.
    do {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return true;
        }
        std::this_thread::sleep_for(poll_interval);
    } while (Clock::now() < end);
    return false;
}

// One name per test program and build, the same from run to run: jackd keeps a table of a few
// servers per user, and only a server of the same name reclaims the entry that a server ended
// without cleaning up (killed, or stopped under a client) left behind.
std::string make_server_name() {
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").filename();
    char tag[16];
    // The mask keeps 24 bits of the hash of the application's path, so the tag is six hex digits
    // and fits the buffer with its closing null. Builds with different paths thus normally get
    // different server names.
    std::snprintf(tag, sizeof(tag), "%06zx", std::hash<std::string>{}(FELINADE_JACK_APP)&0xFFFFFF);
    return "felinade-" + program + "-" + tag;
}

// JackNoStartServer makes the call fail when no server of that name runs, instead of launching one
// that PrivateJackServer would not own. The result is then null.
jack_client_t* open_client(const std::string& name, const std::string& server) {
    jack_status_t status{};
    return jack_client_open(name.c_str(),
                            static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                            &status, server.c_str());
}

void quiet(const char* /*message*/) {}

} // namespace

// ---------------------------------------------------------------- server

PrivateJackServer::PrivateJackServer(int rate, int frames_per_period) : _name(make_server_name()) {
    // The loop below probes a server that is still starting, so failed attempts are expected. The
    // empty handlers keep libjack's messages about them out of the test's output.
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    _pid = spawn({"jackd", "--no-realtime", "--sync", "-n", _name, "-d", "dummy", "-r",
                  std::to_string(rate), "-p", std::to_string(frames_per_period)},
                 get_log_path());
    const auto end = Clock::now() + server_start_limit;
    // The server counts as started once a client can be opened on it. If jackd ends first, the
    // loop stops early and is_running gives its log as the reason. If the limit passes, _pid is
    // kept so that the destructor still stops the process.
    while (_pid > 0 && Clock::now() < end) {
        if (jack_client_t* probe = open_client("probe", _name)) {
            jack_client_close(probe);
            _answered = true;
            return;
        }
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            // waitpid has reaped the child, so its pid may be given to another process; -1 keeps
            // stop() from signalling it.
            _pid = -1;
            return;
        }
        std::this_thread::sleep_for(poll_interval);
    }
}

PrivateJackServer::~PrivateJackServer() {
    stop();
}

std::string PrivateJackServer::get_log_path() const {
    return (std::filesystem::temp_directory_path() / (_name + ".log")).string();
}

bool PrivateJackServer::is_running(std::string& reason) const {
    if (!_answered) {
        std::ifstream log(get_log_path());
        std::string line;
        reason = "jackd (dummy driver) could not be started:";
        while (std::getline(log, line)) {
            reason += "\n" + line;
        }
    }
    return _answered;
}

// May be called more than once: _pid becomes -1 after the first call, so the destructor does
// nothing after an explicit stop. A server that ignores SIGTERM for the whole limit is killed, and
// the last waitpid then blocks until it is reaped.
void PrivateJackServer::stop() {
    if (_pid <= 0) {
        return;
    }
    kill(_pid, SIGTERM);
    int status = 0;
    if (!wait_pid(_pid, server_stop_limit, status)) {
        kill(_pid, SIGKILL);
        waitpid(_pid, &status, 0);
    }
    _pid = -1;
}

// ---------------------------------------------------------------- application

AppProcess::AppProcess(const std::vector<std::string>& args, const std::string& log) {
    std::vector<std::string> command{FELINADE_JACK_APP};
    command.insert(command.end(), args.begin(), args.end());
    _pid = spawn(command, log);
}

AppProcess::~AppProcess() {
    // An exited process was already reaped by has_exited or wait_for_exit, so its pid must not be
    // used again. A process still running is killed and reaped here.
    if (_pid > 0 && !_exited) {
        kill(_pid, SIGKILL);
        waitpid(_pid, &_status, 0);
    }
}

void AppProcess::send(int signal_number) const {
    if (_pid > 0 && !_exited) {
        kill(_pid, signal_number);
    }
}

bool AppProcess::has_exited() {
    // waitpid can report the end of a child once, so the result is kept in _exited and _status for
    // later calls.
    if (!_exited && _pid > 0 && waitpid(_pid, &_status, WNOHANG) == _pid) {
        _exited = true;
    }
    return _exited;
}

int AppProcess::wait_for_exit(std::chrono::milliseconds limit) {
    if (!_exited && _pid > 0) {
        _exited = wait_pid(_pid, limit, _status);
    }
    // After a timeout the process keeps running and the call can be repeated; the destructor is
    // what kills it. A process that could not be forked also gives -1.
    return _exited ? decode_status(_status) : -1;
}

int run_app(const std::vector<std::string>& args, std::chrono::milliseconds limit,
            const std::string& log) {
    // The local object bounds the child's life: when the limit passes, its destructor kills the
    // process as this function returns -1.
    AppProcess app(args, log);
    return app.wait_for_exit(limit);
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---------------------------------------------------------------- test clients

TestClients::TestClients(const std::string& server, std::vector<float> play_left,
                         std::vector<float> play_right, std::size_t blocks_to_record)
    : _play_left(std::move(play_left)), _play_right(std::move(play_right)),
      _blocks(blocks_to_record) {
    _player = open_client("player", server);
    _recorder = open_client("recorder", server);
    // With either client missing, no port is registered and no callback runs. connect_to then
    // waits out its limit and returns false, and the destructor closes the client that did open.
    if (!is_open()) {
        return;
    }
    const char* names[2] = {"left", "right"};
    for (std::size_t c = 0; c < 2; ++c) {
        _player_out[c] =
            jack_port_register(_player, names[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        _recorder_in[c] =
            jack_port_register(_recorder, names[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    _player_midi = jack_port_register(_player, "midi", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    // The callbacks are set before activation, which JACK requires, and after the ports exist,
    // because play and record use the ports from their first cycle.
    jack_set_process_callback(_player, on_player, this);
    jack_set_process_callback(_recorder, on_recorder, this);
    jack_activate(_player);
    jack_activate(_recorder);
}

TestClients::~TestClients() {
    if (_timebase) {
        jack_release_timebase(_player);
    }
    for (jack_client_t* client : {_player, _recorder}) {
        if (client != nullptr) {
            // Ends the process callbacks before the members they read are destroyed.
            jack_deactivate(client);
            jack_client_close(client);
        }
    }
}

bool TestClients::connect_to(const std::string& app, std::chrono::milliseconds limit) {
    const char* ins[2] = {":in_left", ":in_right"};
    const char* outs[2] = {":out_left", ":out_right"};
    // A connection made already answers EEXIST.
    const auto connected = [](int result) { return result == 0 || result == EEXIST; };
    const auto connect_all = [&] {
        bool ok = connected(
            jack_connect(_player, jack_port_name(_player_midi), (app + ":midi_in").c_str()));
        for (std::size_t c = 0; c < 2; ++c) {
            // The connect call stands before "&& ok" so that it is made even after an earlier one
            // failed. Each pass thus tries all five connections, and those already made count as
            // held on the next pass.
            ok = connected(jack_connect(_player, jack_port_name(_player_out[c]),
                                        (app + ins[c]).c_str())) &&
                 ok;
            ok = connected(jack_connect(_recorder, (app + outs[c]).c_str(),
                                        jack_port_name(_recorder_in[c]))) &&
                 ok;
        }
        return ok;
    };
    // The application's ports exist a little before it is active, and JACK connects only the
    // ports of active clients: try until every connection holds.
    const auto end = Clock::now() + limit;
    // is_open is tested first so that connect_all never runs with a null client.
    while (!is_open() || !connect_all()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(poll_interval);
    }
    return true;
}

void TestClients::start(std::size_t lead_blocks) {
    // Written before the release store below. play loads _recording with acquire before it reads
    // _lead_blocks, so it sees this value.
    _lead_blocks = lead_blocks;
    _recording.store(true, std::memory_order_release);
}

bool TestClients::provide_tempo(double bpm) {
    // Stored before the callback is registered, so that its first call already finds the tempo.
    // Later calls change just this value.
    _tempo.store(bpm, std::memory_order_release);
    if (!_timebase) {
        // The 0 asks for the timebase unconditionally, taking it from a client that already holds
        // it. If the call fails, _timebase stays false and the next provide_tempo tries again.
        _timebase = jack_set_timebase_callback(_player, 0, on_timebase, this) == 0;
        jack_transport_start(_player);
    }
    return _timebase;
}

void TestClients::on_timebase(jack_transport_state_t /*state*/, jack_nframes_t /*frames*/,
                              jack_position_t* position, int /*new_position*/, void* self) {
    // Tells readers that the bar, beat and tick fields are filled in. They are the same in each
    // cycle, bar 1, beat 1, tick 0, whatever frame the transport has reached; the tempo alone can
    // change.
    position->valid = JackPositionBBT;
    position->bar = 1;
    position->beat = 1;
    position->tick = 0;
    position->bar_start_tick = 0.0;
    position->beats_per_bar = 4.0f;
    position->beat_type = 4.0f;
    position->ticks_per_beat = 1920.0;
    position->beats_per_minute =
        static_cast<TestClients*>(self)->_tempo.load(std::memory_order_acquire);
}

// The array is one slot shared with play, not a growing queue: bytes must fit its 64 entries, and
// wait_midi_sent should return true before the next call. Storing the size last hands the bytes
// over, and an empty message leaves nothing to send.
void TestClients::send_midi(const std::vector<std::uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), _midi.begin());
    _midi_size.store(bytes.size(), std::memory_order_release);
}

bool TestClients::wait_recorded(std::chrono::milliseconds limit) const {
    const auto end = Clock::now() + limit;
    // The acquire load pairs with the release store in record, so once this returns true the test
    // thread can read the blocks. With no blocks to record it returns at once.
    while (_nbr_recorded.load(std::memory_order_acquire) < _blocks.size()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(poll_interval);
    }
    return true;
}

bool TestClients::wait_midi_sent(std::chrono::milliseconds limit) const {
    const auto end = Clock::now() + limit;
    while (_midi_size.load(std::memory_order_acquire) != 0) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(poll_interval);
    }
    return true;
}

std::vector<std::string> TestClients::get_connections(const std::string& port) const {
    std::vector<std::string> names;
    jack_port_t* found = jack_port_by_name(_player, port.c_str());
    const char** list = found != nullptr ? jack_port_get_all_connections(_player, found) : nullptr;
    for (std::size_t i = 0; list != nullptr && list[i] != nullptr; ++i) {
        names.emplace_back(list[i]);
    }
    // The list belongs to the caller and is released with jack_free, after its names were copied.
    // An unknown port gives an empty result.
    jack_free(static_cast<void*>(list));
    return names;
}

bool TestClients::is_recording_contiguous() const {
    for (std::size_t i = 1; i < _blocks.size(); ++i) {
        // The subtraction is unsigned, so it holds when the frame counter wraps: from 0xFFFFFF80
        // to 0x80 is still 256. Blocks never recorded keep frame time 0 and give false, so
        // wait_recorded should succeed first.
        if (_blocks[i].frame_time - _blocks[i - 1].frame_time != period) {
            return false;
        }
    }
    return true;
}

int TestClients::on_player(jack_nframes_t frames, void* self) {
    return static_cast<TestClients*>(self)->play(frames);
}

int TestClients::on_recorder(jack_nframes_t frames, void* self) {
    return static_cast<TestClients*>(self)->record(frames);
}

int TestClients::play(jack_nframes_t frames) {
    void* midi = jack_port_get_buffer(_player_midi, frames);
    // An output MIDI buffer must be cleared in each cycle before events are written to it.
    jack_midi_clear_buffer(midi);
    if (const std::size_t size = _midi_size.load(std::memory_order_acquire); size > 0) {
        // One event per message of three bytes (the test sends controller messages).
        for (std::size_t at = 0; at + 3 <= size; at += 3) {
            jack_midi_event_write(midi, 0, &_midi[at], 3);
        }
        _midi_size.store(0, std::memory_order_release);
    }
    auto* left = static_cast<float*>(jack_port_get_buffer(_player_out[0], frames));
    auto* right = static_cast<float*>(jack_port_get_buffer(_player_out[1], frames));
    // The player runs before the recorder in a cycle. With a lead of 2, blocks 0 and 1 are
    // recorded while it is silent; the next cycle finds the count at 2, plays the first sample,
    // and the recorder stores it in block 2.
    const bool playing = _recording.load(std::memory_order_acquire) &&
                         _nbr_recorded.load(std::memory_order_acquire) >= _lead_blocks;
    for (jack_nframes_t i = 0; i < frames; ++i) {
        // The length of _play_left bounds both channels, so _play_right must be at least as long.
        // Past the end the player gives silence.
        const bool has_sample = playing && _play_pos < _play_left.size();
        left[i] = has_sample ? _play_left[_play_pos] : 0.0f;
        right[i] = has_sample ? _play_right[_play_pos] : 0.0f;
        _play_pos += has_sample ? 1 : 0;
    }
    return 0;
}

int TestClients::record(jack_nframes_t frames) {
    const std::size_t n = _nbr_recorded.load(std::memory_order_relaxed);
    // A Block holds exactly period frames, so cycles of another length are not recorded. On a
    // server with another period the count stays at 0 and wait_recorded runs into its limit.
    if (!_recording.load(std::memory_order_acquire) || n >= _blocks.size() || frames != period) {
        return 0;
    }
    Block& block = _blocks[n];
    block.frame_time = jack_last_frame_time(_recorder);
    const auto* left = static_cast<const float*>(jack_port_get_buffer(_recorder_in[0], frames));
    const auto* right = static_cast<const float*>(jack_port_get_buffer(_recorder_in[1], frames));
    std::copy(left, left + period, block.left.begin());
    std::copy(right, right + period, block.right.begin());
    // Stored after the block is filled, because the new count is what allows other threads to read
    // it. It also moves the player towards the end of its lead.
    _nbr_recorded.store(n + 1, std::memory_order_release);
    return 0;
}

// ---------------------------------------------------------------- state files

std::string state_path(const std::string& config_home) {
    return config_home + "/Quarnix/Felinade/JACK state.fxp";
}

namespace {

constexpr std::uint32_t felinade_id = 0x466C6E64; // 'Flnd'

std::optional<plugkit::state_file::Contents> read_state_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    // The reader's message is dropped; callers learn just whether there are contents.
    std::string error;
    return plugkit::state_file::read(bytes, error);
}

} // namespace

std::vector<float> read_program_values(const std::string& path) {
    const auto contents = read_state_file(path);
    plugkit::ProgramSlot program;
    // A container must belong to this effect and hold a program chunk. A bare record names no
    // owner, so it skips that test and read_record decides alone; a result other than 0 rejects
    // it.
    if (!contents ||
        (contents->is_container() &&
         (contents->owner.id != felinade_id ||
          contents->kind != plugkit::state_file::Contents::Kind::program_chunk)) ||
        program.read_record(contents->chunk.data(), contents->chunk.size()) != 0) {
        return {};
    }
    return program.use_values();
}

bool is_program_file(const std::string& path) {
    const auto contents = read_state_file(path);
    return contents && contents->kind == plugkit::state_file::Contents::Kind::program_chunk &&
           contents->owner.id == felinade_id;
}

void write_program(const std::string& path, const std::vector<float>& values,
                   std::uint32_t owner_id) {
    plugkit::ProgramSlot program;
    program.use_values() = values;
    std::vector<std::uint8_t> bytes(program.get_size());
    program.write(bytes.data());
    // Owner id 0 means no container: the record's bytes go to the file as they are. Otherwise the
    // finished record becomes the chunk inside a program file of that owner.
    if (owner_id != 0) {
        bytes = plugkit::state_file::write_program({owner_id, 1}, program.get_name(),
                                                   static_cast<std::int32_t>(values.size()), bytes);
    }
    // Replaces an existing file. The folder must already exist, since a stream does not create it,
    // and a failed write is not reported.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

} // namespace jack_test
