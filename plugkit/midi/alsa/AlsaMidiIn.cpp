#include "plugkit/midi/alsa/AlsaMidiIn.h"

#include "plugkit/midi/MidiMessage.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <vector>

namespace plugkit {

namespace {

using namespace midi_msg;

constexpr int bend_centre = 8192;

} // namespace

AlsaMidiIn::AlsaMidiIn(const AlsaPortAddress& source, int queue_size,
                       const std::string& client_name)
    : MidiInQueueMixin(queue_size), _source(source), _client(client_name) {}

AlsaMidiIn::~AlsaMidiIn() {
    stop();
}

int AlsaMidiIn::start() {
    stop();
    if (_client.open(AlsaSeqClient::Direction::input, _source) != 0) {
        return -1;
    }
    if (_thread.start([this] { run_input(); }) != 0) {
        _client.close();
        return -1;
    }
    return 0;
}

int AlsaMidiIn::stop() {
    _thread.stop();
    _client.close();
    return 0;
}

// Waits on the sequencer and the wake pipe; reads every pending event when woken by the
// sequencer, ends when woken by stop.
void AlsaMidiIn::run_input() {
    snd_seq_t* seq = _client.use_seq();
    const int nbr_seq_fds = snd_seq_poll_descriptors_count(seq, POLLIN);
    std::vector<pollfd> fds(static_cast<std::size_t>(nbr_seq_fds) + 1);
    fds[0] = {_thread.get_wake_fd(), POLLIN, 0};
    snd_seq_poll_descriptors(seq, fds.data() + 1, static_cast<unsigned int>(nbr_seq_fds), POLLIN);
    while (!_thread.is_stop_requested()) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            continue; // interrupted by a signal
        }
        if ((fds[0].revents & POLLIN) != 0) {
            break;
        }
        snd_seq_event_t* event = nullptr;
        // -EAGAIN: nothing more; -ENOSPC: the sequencer's input overran and dropped events.
        for (int r = snd_seq_event_input(seq, &event); r >= 0 || r == -ENOSPC;
             r = snd_seq_event_input(seq, &event)) {
            if (r >= 0 && event != nullptr) {
                push_seq_event(event);
            }
        }
    }
}

void AlsaMidiIn::push_short(int status, int data1, int data2) {
    push_event({status, data1 & data_mask, data2 & data_mask, 0});
}

// Turns a sequencer event back into the short messages it came from. Combined controllers
// (14-bit, RPN, NRPN) are split into the controllers the decoder reads; the selection
// controllers follow the "NRPN Compatibility" roles so that the decoder puts them back
// together the same way. Other events (system, SysEx, queue control) are dropped.
void AlsaMidiIn::push_seq_event(const void* seq_event) {
    const auto& ev = *static_cast<const snd_seq_event_t*>(seq_event);
    const int ch = ev.data.note.channel;
    switch (ev.type) {
    case SND_SEQ_EVENT_NOTEON:
        push_short(make_status(type_note_on, ch), ev.data.note.note, ev.data.note.velocity);
        break;
    case SND_SEQ_EVENT_NOTEOFF:
        push_short(make_status(type_note_off, ch), ev.data.note.note, ev.data.note.velocity);
        break;
    case SND_SEQ_EVENT_KEYPRESS:
        push_short(make_status(type_poly_pressure, ch), ev.data.note.note, ev.data.note.velocity);
        break;
    case SND_SEQ_EVENT_CONTROLLER:
        push_short(make_status(type_control_change, ev.data.control.channel),
                   static_cast<int>(ev.data.control.param), ev.data.control.value);
        break;
    case SND_SEQ_EVENT_PGMCHANGE:
        push_short(make_status(type_program_change, ev.data.control.channel), ev.data.control.value,
                   0);
        break;
    case SND_SEQ_EVENT_CHANPRESS:
        push_short(make_status(type_channel_pressure, ev.data.control.channel),
                   ev.data.control.value, 0);
        break;
    case SND_SEQ_EVENT_PITCHBEND: {
        const int v = ev.data.control.value + bend_centre;
        push_short(make_status(type_pitch_bend, ev.data.control.channel), v, v >> 7);
        break;
    }
    case SND_SEQ_EVENT_CONTROL14: {
        const int status = make_status(type_control_change, ev.data.control.channel);
        const int param = static_cast<int>(ev.data.control.param);
        const int v = ev.data.control.value;
        if (param < cc_lsb_offset) {
            push_short(status, param, v >> 7);
            push_short(status, param + cc_lsb_offset, v);
        } else {
            push_short(status, param, v);
        }
        break;
    }
    case SND_SEQ_EVENT_NONREGPARAM:
    case SND_SEQ_EVENT_REGPARAM: {
        const bool nrpn = ev.type == SND_SEQ_EVENT_NONREGPARAM;
        const bool compat = is_nrpn_compatible();
        const int msb = nrpn ? cc_nrpn_msb : cc_rpn_msb;
        const int lsb = nrpn ? cc_nrpn_lsb : cc_rpn_lsb;
        const int msb_cc = compat ? msb : lsb;
        const int lsb_cc = compat ? lsb : msb;
        const int status = make_status(type_control_change, ev.data.control.channel);
        const int number = static_cast<int>(ev.data.control.param);
        const int v = ev.data.control.value;
        push_short(status, msb_cc, number >> 7);
        push_short(status, lsb_cc, number);
        push_short(status, cc_data_entry_msb, v >> 7);
        push_short(status, cc_data_entry_lsb, v);
        break;
    }
    default:
        break;
    }
}

} // namespace plugkit
