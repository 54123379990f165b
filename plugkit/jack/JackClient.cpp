/*
 * Drives an effect adapter from a JACK client handle. A client is opened first, then activate
 * registers the ports and callbacks and starts the cycles, and the physical ports can be connected
 * only after that, since JACK connects ports of active clients. In each cycle the adapter gets the
 * transport and connection facts, then the MIDI events, then the audio, so that rendering finds
 * both in place. The callbacks receive the object as their void pointer, and the loss of the
 * server comes back through an atomic flag.
 */
#include "plugkit/jack/JackClient.h"

#include "plugkit/jack/JackMidiDevSelComp.h"
#include "plugkit/jack/JackPlugin.h"

#include <jack/midiport.h>
#include <jack/transport.h>

#include <cmath>

namespace plugkit {

namespace {

// JACK's own messages would repeat ours less clearly; the application reports the failures.
void ignore_jack_message(const char* /*message*/) {}

} // namespace

std::unique_ptr<JackClient> JackClient::open(const std::string& name, const std::string& server,
                                             std::string& error) {
    // These two settings hold for the whole process, not for one client, and come before the open
    // so that its messages are dropped too.
    jack_set_error_function(ignore_jack_message);
    jack_set_info_function(ignore_jack_message);
    int options = JackNoStartServer;
    if (!server.empty()) {
        options |= JackServerName;
    }
    jack_status_t status{};
    // The server name is an optional trailing argument that JACK reads only when JackServerName is
    // set, so the flag and the argument must go together.
    jack_client_t* client =
        server.empty()
            ? jack_client_open(name.c_str(), static_cast<jack_options_t>(options), &status)
            : jack_client_open(name.c_str(), static_cast<jack_options_t>(options), &status,
                               server.c_str());
    if (client == nullptr) {
        // Either bit means that the server could not be reached or talked to; a failure with
        // neither is reported as a refusal.
        error = (status & JackServerFailed) != 0 || (status & JackServerError) != 0
                    ? "no JACK server is running"
                    : "the JACK server refused the client";
        if (!server.empty()) {
            error += " (server \"" + server + "\")";
        }
        return nullptr;
    }
    return std::unique_ptr<JackClient>(new JackClient(client));
}

JackClient::~JackClient() {
    // A lost server can no longer deactivate the client, but the handle must still be closed to
    // free it.
    if (_active && !has_lost_server()) {
        jack_deactivate(_client);
    }
    jack_client_close(_client);
}

float JackClient::get_sample_rate() const {
    return static_cast<float>(jack_get_sample_rate(_client));
}

std::int32_t JackClient::get_buffer_size() const {
    return static_cast<std::int32_t>(jack_get_buffer_size(_client));
}

std::string JackClient::get_name() const {
    return jack_get_client_name(_client);
}

bool JackClient::activate(JackPlugin& plugin, std::string& error) {
    // Set before activation because the callbacks use the pointer without a null check.
    _plugin = &plugin;
    for (std::size_t c = 0; c < 2; ++c) {
        _inputs[c] = jack_port_register(_client, in_port_names[c], JACK_DEFAULT_AUDIO_TYPE,
                                        JackPortIsInput, 0);
        _outputs[c] = jack_port_register(_client, out_port_names[c], JACK_DEFAULT_AUDIO_TYPE,
                                         JackPortIsOutput, 0);
    }
    _midi_input =
        jack_port_register(_client, midi_port_name, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    // One missing port is enough to stop here, since process uses all five without checking them.
    if (_inputs[0] == nullptr || _inputs[1] == nullptr || _outputs[0] == nullptr ||
        _outputs[1] == nullptr || _midi_input == nullptr) {
        error = "the JACK server refused the client's ports";
        return false;
    }
    // JACK takes callbacks only while the client is inactive, so they all come before
    // jack_activate.
    jack_set_process_callback(_client, on_process, this);
    jack_set_sample_rate_callback(_client, on_sample_rate, this);
    jack_set_buffer_size_callback(_client, on_buffer_size, this);
    jack_on_info_shutdown(_client, on_shutdown, this);
    if (jack_activate(_client) != 0) {
        error = "the JACK server did not start the client";
        return false;
    }
    _active = true;
    return true;
}

bool JackClient::connect_to_physical(jack_port_t* const* own, unsigned long flags,
                                     bool own_is_source) {
    const char** ports =
        jack_get_ports(_client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | flags);
    // No physical port at all counts as failure, but a single one is enough: then channel 0 is
    // connected, channel 1 stays free and the result is true.
    bool ok = ports != nullptr && ports[0] != nullptr;
    for (std::size_t c = 0; ok && c < 2 && ports[c] != nullptr; ++c) {
        const char* mine = jack_port_name(own[c]);
        const int result = own_is_source ? jack_connect(_client, mine, ports[c])
                                         : jack_connect(_client, ports[c], mine);
        // EEXIST means that the connection is already there, which is as good as making it. Any
        // other error ends the loop, and the list is still freed below.
        ok = result == 0 || result == EEXIST;
    }
    jack_free(static_cast<void*>(ports));
    return ok;
}

bool JackClient::connect_physical_ports() {
    // The flags are the server's view: a capture port is an output to its clients, so our inputs
    // look for outputs. Both calls run before the results are combined, so failing inputs do not
    // keep the outputs from being connected.
    const bool inputs = connect_to_physical(_inputs.data(), JackPortIsOutput, false);
    const bool outputs = connect_to_physical(_outputs.data(), JackPortIsInput, true);
    return inputs && outputs;
}

int JackClient::on_process(jack_nframes_t frames, void* self) {
    return static_cast<JackClient*>(self)->process(frames);
}

int JackClient::process(jack_nframes_t frames) {
    JackCycle cycle;
    jack_position_t position{};
    jack_transport_query(_client, &position);
    // JACK fills in the tempo only when the bar-beat-tick bit is set; without it the field means
    // nothing and 0 is passed.
    cycle.tempo_valid = (position.valid & JackPositionBBT) != 0;
    cycle.tempo = cycle.tempo_valid ? position.beats_per_minute : 0.0;
    const float* inputs[2] = {};
    float* outputs[2] = {};
    for (std::size_t c = 0; c < 2; ++c) {
        inputs[c] = static_cast<const float*>(jack_port_get_buffer(_inputs[c], frames));
        outputs[c] = static_cast<float*>(jack_port_get_buffer(_outputs[c], frames));
        cycle.in_connected[c] = jack_port_connected(_inputs[c]) > 0;
        cycle.out_connected[c] = jack_port_connected(_outputs[c]) > 0;
    }
    _plugin->set_cycle(cycle);
    // Decoded before the audio call so that this cycle's events are known when its frames are
    // rendered.
    if (JackMidiDevSelComp* midi = _plugin->use_jack_midi()) {
        midi->use_input().decode_port_buffer(jack_port_get_buffer(_midi_input, frames));
    }
    _plugin->process(inputs, outputs, static_cast<std::int32_t>(frames));
    return 0;
}

int JackClient::on_sample_rate(jack_nframes_t rate, void* self) {
    static_cast<JackClient*>(self)->_plugin->set_sample_rate(static_cast<float>(rate));
    return 0;
}

int JackClient::on_buffer_size(jack_nframes_t frames, void* self) {
    static_cast<JackClient*>(self)->_plugin->set_block_size(static_cast<std::int32_t>(frames));
    return 0;
}

void JackClient::on_shutdown(jack_status_t /*code*/, const char* /*reason*/, void* self) {
    static_cast<JackClient*>(self)->_lost_server.store(true, std::memory_order_release);
}

} // namespace plugkit
