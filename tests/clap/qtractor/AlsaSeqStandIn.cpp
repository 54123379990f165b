// A stand-in for the ALSA sequencer, preloaded into Debian's Qtractor for the CLAP judge in a
// machine without /dev/snd/seq: Qtractor refuses to start its audio engine unless the
// sequencer opens. Every sequencer call that takes a handle is answered here: the handle is a
// client with no other clients, ports or subscriptions, whose input never has an event and whose
// output swallows everything. The info records the caller allocates are filled through ALSA's
// own accessors, so their layout stays ALSA's.
#include <alsa/asoundlib.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr int own_client = 128;
constexpr unsigned int tempo_skew_base = 0x10000;

struct StandInSeq {
    int idle_fd = -1; // never readable: Qtractor's MIDI thread polls it and waits
    int next_port = 0;
    int next_queue = 0;
};

StandInSeq* from(snd_seq_t* handle) {
    return reinterpret_cast<StandInSeq*>(handle);
}

} // namespace

extern "C" {

int snd_seq_open(snd_seq_t** handle, const char* /*name*/, int /*streams*/, int /*mode*/) {
    auto* seq = new StandInSeq;
    seq->idle_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    *handle = reinterpret_cast<snd_seq_t*>(seq);
    return 0;
}

int snd_seq_close(snd_seq_t* handle) {
    StandInSeq* seq = from(handle);
    if (seq->idle_fd >= 0) {
        close(seq->idle_fd);
    }
    delete seq;
    return 0;
}

int snd_seq_set_client_name(snd_seq_t* /*handle*/, const char* /*name*/) {
    return 0;
}
int snd_seq_client_id(snd_seq_t* /*handle*/) {
    return own_client;
}

int snd_seq_poll_descriptors_count(snd_seq_t* /*handle*/, short /*events*/) {
    return 1;
}
int snd_seq_poll_descriptors(snd_seq_t* handle, struct pollfd* fds, unsigned int space,
                             short events) {
    if (space < 1) {
        return 0;
    }
    fds[0].fd = from(handle)->idle_fd;
    fds[0].events = events;
    fds[0].revents = 0;
    return 1;
}

int snd_seq_event_input(snd_seq_t* /*handle*/, snd_seq_event_t** event) {
    *event = nullptr;
    return -EAGAIN;
}
int snd_seq_event_input_pending(snd_seq_t* /*handle*/, int /*fetch*/) {
    return 0;
}
int snd_seq_event_output(snd_seq_t* /*handle*/, snd_seq_event_t* /*event*/) {
    return 0;
}
int snd_seq_event_output_direct(snd_seq_t* /*handle*/, snd_seq_event_t* /*event*/) {
    return 0;
}
int snd_seq_drain_output(snd_seq_t* /*handle*/) {
    return 0;
}
int snd_seq_drop_input(snd_seq_t* /*handle*/) {
    return 0;
}
int snd_seq_drop_output(snd_seq_t* /*handle*/) {
    return 0;
}
int snd_seq_remove_events(snd_seq_t* /*handle*/, snd_seq_remove_events_t* /*remove*/) {
    return 0;
}

int snd_seq_create_simple_port(snd_seq_t* handle, const char* /*name*/, unsigned int /*caps*/,
                               unsigned int /*type*/) {
    return from(handle)->next_port++;
}
int snd_seq_delete_simple_port(snd_seq_t* /*handle*/, int /*port*/) {
    return 0;
}
int snd_seq_get_port_info(snd_seq_t* /*handle*/, int port, snd_seq_port_info_t* info) {
    snd_seq_port_info_set_client(info, own_client);
    snd_seq_port_info_set_port(info, port);
    return 0;
}
int snd_seq_set_port_info(snd_seq_t* /*handle*/, int /*port*/, snd_seq_port_info_t* /*info*/) {
    return 0;
}
int snd_seq_get_any_port_info(snd_seq_t* /*handle*/, int /*client*/, int /*port*/,
                              snd_seq_port_info_t* /*info*/) {
    return -ENOENT;
}
int snd_seq_get_any_client_info(snd_seq_t* /*handle*/, int /*client*/,
                                snd_seq_client_info_t* /*info*/) {
    return -ENOENT;
}
int snd_seq_query_next_client(snd_seq_t* /*handle*/, snd_seq_client_info_t* /*info*/) {
    return -ENOENT;
}
int snd_seq_query_next_port(snd_seq_t* /*handle*/, snd_seq_port_info_t* /*info*/) {
    return -ENOENT;
}
int snd_seq_query_port_subscribers(snd_seq_t* /*handle*/, snd_seq_query_subscribe_t* /*query*/) {
    return -ENOENT;
}
int snd_seq_subscribe_port(snd_seq_t* /*handle*/, snd_seq_port_subscribe_t* /*sub*/) {
    return 0;
}
int snd_seq_unsubscribe_port(snd_seq_t* /*handle*/, snd_seq_port_subscribe_t* /*sub*/) {
    return 0;
}

int snd_seq_alloc_queue(snd_seq_t* handle) {
    return from(handle)->next_queue++;
}
int snd_seq_free_queue(snd_seq_t* /*handle*/, int /*queue*/) {
    return 0;
}
int snd_seq_control_queue(snd_seq_t* /*handle*/, int /*queue*/, int /*type*/, int /*value*/,
                          snd_seq_event_t* /*event*/) {
    return 0;
}
int snd_seq_get_queue_status(snd_seq_t* /*handle*/, int /*queue*/,
                             snd_seq_queue_status_t* /*status*/) {
    return 0;
}
int snd_seq_get_queue_tempo(snd_seq_t* /*handle*/, int /*queue*/, snd_seq_queue_tempo_t* tempo) {
    // A skew of one: callers divide by the skew base.
    snd_seq_queue_tempo_set_skew(tempo, tempo_skew_base);
    snd_seq_queue_tempo_set_skew_base(tempo, tempo_skew_base);
    return 0;
}
int snd_seq_set_queue_tempo(snd_seq_t* /*handle*/, int /*queue*/,
                            snd_seq_queue_tempo_t* /*tempo*/) {
    return 0;
}
int snd_seq_set_queue_timer(snd_seq_t* /*handle*/, int /*queue*/,
                            snd_seq_queue_timer_t* /*timer*/) {
    return 0;
}

} // extern "C"
