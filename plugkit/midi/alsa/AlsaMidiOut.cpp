#include "plugkit/midi/alsa/AlsaMidiOut.h"

#include <alsa/asoundlib.h>
#include <poll.h>

namespace plugkit {

namespace {

// How long the output thread sleeps between two looks at the queue, in ms.
constexpr int poll_interval_ms = 1;
// The encoder only turns short messages into events; SysEx is never sent.
constexpr std::size_t encoder_buffer = 16;

// Bytes in a short message with this status; 0 for SysEx and data bytes.
int message_length(int status) {
    if (status < 0x80 || status == 0xF0 || status == 0xF7) {
        return 0;
    }
    if (status >= 0xF8 || status == 0xF6) {
        return 1;
    }
    const int type = status & 0xF0;
    if (type == 0xC0 || type == 0xD0 || status == 0xF1 || status == 0xF3) {
        return 2;
    }
    return 3;
}

} // namespace

AlsaMidiOut::AlsaMidiOut(const AlsaPortAddress& destination, const std::string& client_name)
    : _destination(destination), _client(client_name), _queue(queue_capacity) {}

AlsaMidiOut::~AlsaMidiOut() {
    stop();
}

int AlsaMidiOut::start() {
    if (_client.is_open()) {
        return 0;
    }
    if (_client.open(AlsaSeqClient::Direction::output, _destination) != 0) {
        return -1;
    }
    if (_thread.start([this] { run_output(); }) != 0) {
        _client.close();
        return -1;
    }
    _open.store(true, std::memory_order_release);
    return 0;
}

int AlsaMidiOut::stop() {
    _open.store(false, std::memory_order_release);
    _thread.stop();
    _client.close();
    return 0;
}

int AlsaMidiOut::send_packet(const MidiPacket& packet) {
    return send_sequence(&packet, 1);
}

int AlsaMidiOut::send_sequence(const MidiPacket* packets, int count) {
    if (!_open.load(std::memory_order_acquire)) {
        return 0;
    }
    return _queue.push(packets, count) ? 1 : 0;
}

void AlsaMidiOut::run_output() {
    snd_midi_event_t* encoder = nullptr;
    if (snd_midi_event_new(encoder_buffer, &encoder) < 0) {
        return;
    }
    pollfd wake = {_thread.get_wake_fd(), POLLIN, 0};
    while (!_thread.is_stop_requested()) {
        write_waiting(encoder);
        wake.revents = 0;
        ::poll(&wake, 1, poll_interval_ms);
    }
    write_waiting(encoder);
    snd_midi_event_free(encoder);
}

// Encodes each waiting packet as one sequencer event sent directly to the subscribers of our
// port, then flushes the client's output buffer.
void AlsaMidiOut::write_waiting(snd_midi_event_t* encoder) {
    snd_seq_t* seq = _client.use_seq();
    bool any = false;
    MidiPacket packet;
    while (_queue.pop(packet)) {
        const int length = message_length(packet.status);
        const unsigned char bytes[3] = {packet.status, packet.data1, packet.data2};
        snd_midi_event_reset_encode(encoder);
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        for (int i = 0; i < length; ++i) {
            if (snd_midi_event_encode_byte(encoder, bytes[i], &ev) == 1) {
                snd_seq_ev_set_source(&ev, static_cast<unsigned char>(_client.get_port()));
                snd_seq_ev_set_subs(&ev);
                snd_seq_ev_set_direct(&ev);
                snd_seq_event_output(seq, &ev);
                any = true;
                break;
            }
        }
    }
    if (any) {
        snd_seq_drain_output(seq);
    }
}

} // namespace plugkit
