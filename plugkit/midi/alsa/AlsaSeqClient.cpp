/*
 * Opens, connects and closes a client of the ALSA sequencer, and lists the ports that other
 * clients offer. open works on a local handle and stores it in the members only once the port
 * exists and is connected, so the object is either fully open or closed. Listing uses a
 * short-lived handle of its own and does not touch an open client.
 */
#include "plugkit/midi/alsa/AlsaSeqClient.h"

#include <alsa/asoundlib.h>
#include <unistd.h>

namespace plugkit {

namespace {

// Without this node there is no sequencer; testing for it first keeps the library from
// printing its own open error on every scan.
constexpr const char* seq_device = "/dev/snd/seq";

bool has_sequencer() {
    return ::access(seq_device, F_OK) == 0;
}

int open_seq(snd_seq_t*& seq, int mode) {
    seq = nullptr;
    if (!has_sequencer() || snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, mode) < 0) {
        seq = nullptr;
        return -1;
    }
    return 0;
}

// What the other client's port must offer: readable for our inputs, writable for outputs.
unsigned int wanted_caps(AlsaSeqClient::Direction direction) {
    return direction == AlsaSeqClient::Direction::input
               ? (SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ)
               : (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
}

} // namespace

AlsaSeqClient::~AlsaSeqClient() {
    close();
}

int AlsaSeqClient::open(Direction direction, const AlsaPortAddress& peer) {
    close();
    snd_seq_t* seq = nullptr;
    // In non-blocking mode event input returns -EAGAIN when nothing is waiting; this ends the
    // input thread's read loop and takes it back to poll, where it can see a stop request.
    if (open_seq(seq, SND_SEQ_NONBLOCK) != 0) {
        return -1;
    }
    snd_seq_set_client_name(seq, _client_name.c_str());
    const bool input = direction == Direction::input;
    const std::string port_name = _client_name + (input ? " MIDI In" : " MIDI Out");
    // Capabilities are stated from the other clients' side: they write to our input port and read
    // from our output port, the reverse of wanted_caps.
    const unsigned int caps = input ? (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE)
                                    : (SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
    const int port =
        snd_seq_create_simple_port(seq, port_name.c_str(), caps,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // A port that could not be created takes the same path as a failed connection; closing the
    // handle also removes a port already created on it.
    const int connected = port < 0 ? -1
                          : input  ? snd_seq_connect_from(seq, port, peer.client, peer.port)
                                   : snd_seq_connect_to(seq, port, peer.client, peer.port);
    if (connected < 0) {
        snd_seq_close(seq);
        return -1;
    }
    _seq = seq;
    _port = port;
    return 0;
}

void AlsaSeqClient::close() {
    if (_seq != nullptr) {
        snd_seq_close(_seq);
        _seq = nullptr;
        _port = -1;
    }
}

std::vector<AlsaPortInfo> AlsaSeqClient::list_ports(Direction direction) {
    std::vector<AlsaPortInfo> ports;
    snd_seq_t* seq = nullptr;
    if (open_seq(seq, 0) != 0) {
        return ports;
    }
    // The handle opened for listing is itself a sequencer client, so its number is needed to skip
    // it.
    const int own_client = snd_seq_client_id(seq);
    const unsigned int caps = wanted_caps(direction);

    snd_seq_client_info_t* client_info = nullptr;
    snd_seq_port_info_t* port_info = nullptr;
    snd_seq_client_info_malloc(&client_info);
    snd_seq_port_info_malloc(&port_info);
    // The query returns the next client above the number stored here, so -1 starts the walk at
    // client 0. The port number is set back to -1 for each client for the same reason.
    snd_seq_client_info_set_client(client_info, -1);
    while (snd_seq_query_next_client(seq, client_info) >= 0) {
        const int client = snd_seq_client_info_get_client(client_info);
        // Client 0 is the sequencer's own system client (timer and announcements).
        if (client == SND_SEQ_CLIENT_SYSTEM || client == own_client) {
            continue;
        }
        snd_seq_port_info_set_client(port_info, client);
        snd_seq_port_info_set_port(port_info, -1);
        while (snd_seq_query_next_port(seq, port_info) >= 0) {
            // Both bits of caps must be set: a port that is readable but does not allow read
            // subscriptions is left out of the inputs.
            if ((snd_seq_port_info_get_capability(port_info) & caps) != caps ||
                (snd_seq_port_info_get_capability(port_info) & SND_SEQ_PORT_CAP_NO_EXPORT) != 0) {
                continue;
            }
            ports.push_back({{client, snd_seq_port_info_get_port(port_info)},
                             snd_seq_port_info_get_name(port_info)});
        }
    }
    snd_seq_port_info_free(port_info);
    snd_seq_client_info_free(client_info);
    snd_seq_close(seq);
    return ports;
}

} // namespace plugkit
