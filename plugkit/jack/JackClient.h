#pragma once

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace plugkit {

class JackPlugin;

// The application's JACK client: two audio inputs, two audio outputs and one MIDI input,
// whose process callback drives the adapter. The server's sample-rate and buffer-size changes
// reach the adapter as a host's would; the server going away is only recorded, for the main
// loop to see.
//
// Threads: construction, activate, connect_physical_ports and destruction on the main thread;
// the callbacks on JACK's threads.
class JackClient {
public:
    static constexpr const char* in_port_names[2] = {"in_left", "in_right"};
    static constexpr const char* out_port_names[2] = {"out_left", "out_right"};
    static constexpr const char* midi_port_name = "midi_in";

    // Opens a client that asks for name (the server may give a unique variant) on the named
    // server (empty: the default one), never starting a server. Null when no server answers;
    // error then says why.
    static std::unique_ptr<JackClient> open(const std::string& name, const std::string& server,
                                            std::string& error);
    ~JackClient();
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    float get_sample_rate() const;
    std::int32_t get_buffer_size() const;
    // The name the server gave the client.
    std::string get_name() const;

    // Registers the ports and the callbacks for plugin (not owned; it must outlive the
    // client) and starts processing. False, with error, when the server refuses.
    bool activate(JackPlugin& plugin, std::string& error);
    // Inputs from the first capture ports, outputs to the first playback ports (physical
    // ports of the server). False when a connection could not be made.
    bool connect_physical_ports();

    // True once the server has shut the client down (it went away or threw it out).
    bool has_lost_server() const { return _lost_server.load(std::memory_order_acquire); }

private:
    explicit JackClient(jack_client_t* client) : _client(client) {}

    static int on_process(jack_nframes_t frames, void* self);
    static int on_sample_rate(jack_nframes_t rate, void* self);
    static int on_buffer_size(jack_nframes_t frames, void* self);
    static void on_shutdown(jack_status_t code, const char* reason, void* self);
    int process(jack_nframes_t frames);
    bool connect_to_physical(jack_port_t* const* own, unsigned long flags, bool own_is_source);

    jack_client_t* _client;
    JackPlugin* _plugin = nullptr;
    std::array<jack_port_t*, 2> _inputs{};
    std::array<jack_port_t*, 2> _outputs{};
    jack_port_t* _midi_input = nullptr;
    std::atomic<bool> _lost_server{false};
    bool _active = false;
};

} // namespace plugkit
