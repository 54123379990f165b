#pragma once

#include <string>
#include <utility>
#include <vector>

// ALSA's own name for the sequencer handle (snd_seq_t), declared without its header.
struct _snd_seq; // NOLINT(bugprone-reserved-identifier)

namespace plugkit {

// A port of the ALSA sequencer: client and port number.
struct AlsaPortAddress {
    int client = -1;
    int port = -1;
};

// A sequencer port on offer, with its display name.
struct AlsaPortInfo {
    AlsaPortAddress address;
    std::string name;
};

// One client of the ALSA sequencer with one port of its own, connected to one port of
// another client. Opened and closed on the adapter's thread; the event operations of the
// owning port run on that port's own thread.
class AlsaSeqClient {
public:
    enum class Direction { input, output };

    // client_name names the client in the sequencer's lists; its port is called
    // "<client_name> MIDI In" or "<client_name> MIDI Out".
    explicit AlsaSeqClient(std::string client_name) : _client_name(std::move(client_name)) {}
    ~AlsaSeqClient();
    AlsaSeqClient(const AlsaSeqClient&) = delete;
    AlsaSeqClient& operator=(const AlsaSeqClient&) = delete;

    // Opens a non-blocking client, creates its port and connects it to peer (from the peer
    // for input, to the peer for output). 0, or -1 with nothing left open.
    int open(Direction direction, const AlsaPortAddress& peer);
    void close();
    bool is_open() const { return _seq != nullptr; }

    _snd_seq* use_seq() const { return _seq; }
    int get_port() const { return _port; }

    // Ports of other clients that the plug-in can read from (inputs) or write to (outputs),
    // in sequencer order. Empty when there is no sequencer.
    static std::vector<AlsaPortInfo> list_ports(Direction direction);

private:
    std::string _client_name;
    _snd_seq* _seq = nullptr;
    int _port = -1;
};

} // namespace plugkit
