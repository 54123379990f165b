#pragma once

#include "plugkit/midi/MidiInQueueMixin.h"
#include "plugkit/midi/alsa/AlsaPortThread.h"
#include "plugkit/midi/alsa/AlsaSeqClient.h"

namespace plugkit {

// A MIDI input device on the ALSA sequencer. start opens a client of its own, connects it from
// the device's port and starts the input thread, which turns each sequencer event into short
// messages and pushes them into the ring; the audio thread decodes them at begin_block
// (MidiInQueueMixin).
//
// Threads: start, stop and destruction on the adapter's thread; the input thread only
// reads the sequencer and pushes (the ring's single writer).
class AlsaMidiIn : public MidiInQueueMixin {
public:
    AlsaMidiIn(const AlsaPortAddress& source, int queue_size, const std::string& client_name);
    ~AlsaMidiIn() override;

    // 0, or -1 when the sequencer, the connection or the thread cannot be set up.
    int start() override;
    int stop() override;

private:
    void run_input();
    void push_seq_event(const void* seq_event);
    void push_short(int status, int data1, int data2);

    AlsaPortAddress _source;
    AlsaSeqClient _client;
    AlsaPortThread _thread;
};

} // namespace plugkit
