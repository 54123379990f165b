#pragma once

// What the JACK application's tests run: a private JACK server on the dummy driver, the
// application as a child process, and the test's own JACK clients that play into it and
// record what it gives.

#include <jack/jack.h>
#include <jack/transport.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace jack_test {

constexpr int sample_rate = 48000;
constexpr int period = 256;

// jackd -n NAME -d dummy -r 48000 -p 256 in synchronous mode (a late client delays the cycle
// instead of missing it), started by the constructor and stopped by the destructor; rate and
// frames_per_period choose others.
class PrivateJackServer {
public:
    explicit PrivateJackServer(int rate = sample_rate, int frames_per_period = period);
    ~PrivateJackServer();
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    // False when jackd could not be started or never answered; reason says why.
    bool is_running(std::string& reason) const;
    const std::string& get_name() const { return _name; }
    // Stops the server now (SIGTERM, then waits).
    void stop();

private:
    // jackd's messages, kept for the reason of a failed start.
    std::string get_log_path() const;

    std::string _name;
    int _pid = -1;
    bool _answered = false;
};

// The application as a child process with extra arguments; its environment is the test's.
class AppProcess {
public:
    // log: when not empty, the file its messages go to.
    explicit AppProcess(const std::vector<std::string>& args, const std::string& log = {});
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    void send(int signal_number) const;
    // The exit code, or -1 when the process did not end within limit (it is then killed), or
    // 128 + the signal that ended it.
    int wait_for_exit(std::chrono::milliseconds limit);
    bool has_exited();

private:
    int _pid = -1;
    int _status = 0;
    bool _exited = false;
};

// Runs the application to its end (for options that make it stop at once).
int run_app(const std::vector<std::string>& args, std::chrono::milliseconds limit,
            const std::string& log = {});
// The text of a file (a log), empty when it cannot be read.
std::string read_text(const std::string& path);

// A client of the test's own: "player" plays stereo blocks and MIDI into the application,
// "recorder" records its outputs block by block with the frame time of each cycle. Two
// clients so that the graph runs player, application, recorder in one cycle.
class TestClients {
public:
    struct Block {
        jack_nframes_t frame_time = 0;
        std::array<float, period> left{};
        std::array<float, period> right{};
    };

    // play_left and play_right: what the player plays once start_playing is called, one
    // sample per frame; silence before and after.
    TestClients(const std::string& server, std::vector<float> play_left,
                std::vector<float> play_right, std::size_t blocks_to_record);
    ~TestClients();
    TestClients(const TestClients&) = delete;
    TestClients& operator=(const TestClients&) = delete;

    bool is_open() const { return _player != nullptr && _recorder != nullptr; }
    // Connects player → app → recorder once the application is active; false when that did not
    // happen within limit.
    bool connect_to(const std::string& app_client, std::chrono::milliseconds limit);
    // The recorder records from its next cycle on; the player starts playing after
    // lead_blocks recorded blocks.
    void start(std::size_t lead_blocks);
    // Makes the player the transport's timebase master with a bar-beat-tick position at bpm
    // (any value, even one that is no tempo) and starts the transport; later calls change bpm.
    bool provide_tempo(double bpm);
    // Queues a MIDI message the player sends at its next cycle (at frame 0).
    void send_midi(const std::vector<std::uint8_t>& bytes);
    // Waits until blocks_to_record blocks are recorded or the MIDI queue is sent.
    bool wait_recorded(std::chrono::milliseconds limit) const;
    bool wait_midi_sent(std::chrono::milliseconds limit) const;
    const std::vector<Block>& get_blocks() const { return _blocks; }
    // The recorded block in which playing began.
    std::size_t get_lead_blocks() const { return _lead_blocks; }
    // The full names of the ports connected to port (a full port name).
    std::vector<std::string> get_connections(const std::string& port) const;
    // False when a cycle of the recorder was missed (frame times not one period apart).
    bool is_recording_contiguous() const;

private:
    static int on_player(jack_nframes_t frames, void* self);
    static int on_recorder(jack_nframes_t frames, void* self);
    static void on_timebase(jack_transport_state_t state, jack_nframes_t frames,
                            jack_position_t* position, int new_position, void* self);
    int play(jack_nframes_t frames);
    int record(jack_nframes_t frames);

    jack_client_t* _player = nullptr;
    jack_client_t* _recorder = nullptr;
    std::array<jack_port_t*, 2> _player_out{};
    jack_port_t* _player_midi = nullptr;
    std::array<jack_port_t*, 2> _recorder_in{};
    std::vector<float> _play_left;
    std::vector<float> _play_right;
    std::size_t _play_pos = 0;
    std::vector<Block> _blocks;
    std::size_t _lead_blocks = 0;
    std::atomic<bool> _recording{false};
    std::atomic<std::size_t> _nbr_recorded{0};
    std::array<std::uint8_t, 64> _midi{};
    std::atomic<std::size_t> _midi_size{0}; // bytes waiting; 0 once sent
    std::atomic<double> _tempo{0.0};
    bool _timebase = false;
};

// Every message the test needs of the preference folder: the path of the saved state.
std::string state_path(const std::string& config_home);
// The normalized values of a program file of the effect, or of a bare program record as
// earlier versions saved it (empty when the file holds neither).
std::vector<float> read_program_values(const std::string& path);
// True when the file is a program file ('CcnK' ... 'FPCh') of the effect ('Flnd').
bool is_program_file(const std::string& path);
// Writes a bare program record with these values, as earlier versions saved the state; with
// an owner id, a program file of that plug-in.
void write_program(const std::string& path, const std::vector<float>& values,
                   std::uint32_t owner_id = 0);

} // namespace jack_test
