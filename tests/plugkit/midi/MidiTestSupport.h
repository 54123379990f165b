/*
 * Records what code under test sends out, in public containers that a test compares afterwards,
 * and answers each call with a fixed or preset value. The calls come in through the interfaces:
 * receiver calls become text lines, parameter changes, packets and host deliveries become copied
 * records. HostEventList works the other way round and builds a list to feed in. Nothing here
 * takes a lock, so a recorder must be read on the thread that fills it, or after that thread has
 * been joined.
 */
#pragma once

#include "tests/support/ScopedConfigHome.h"

// Stand-ins for the parts around the MIDI system: a receiver that logs what it is told, an
// effect with named parameters, a command path, an output port and a host that record.

#include "plugkit/MidiReceiverInterface.h"
#include "plugkit/NeutralDspBase.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/PinGroup.h"
#include "plugkit/commands/PluginCmdInterface.h"
#include "plugkit/midi/MidiOut4BPacketMixin.h"
#include "plugkit/vst2/Vst2MidiEvents.h"
#include "plugkit/vst2/midi/Vst2EventHostInterface.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace midi_test {

// Logs every call as one line of text, floats with three decimals.
class LogReceiver : public plugkit::MidiReceiverInterface {
public:
    std::vector<std::string> log;
    // While this is false, frame offsets leave no trace, so a test can compare the whole log
    // without them. Set it before the calls whose offsets matter.
    bool log_frame_offset = false;

    void set_frame_offset(int frame) override {
        if (log_frame_offset) {
            add("offset " + std::to_string(frame));
        }
    }
    // The arguments named zero and one are logged as they arrive, not assumed, so a caller that
    // passes something else shows up in the compared line.
    int note_on(int ch, int note, float pitch, int zero, float velocity, int one) override {
        add(fmt("note_on %d %d %.3f %d %.3f %d", ch, note, pitch, zero, velocity, one));
        return 0;
    }
    int note_off(int ch, int note, float velocity) override {
        add(fmt("note_off %d %d %.3f", ch, note, velocity));
        return 0;
    }
    int poly_pressure(int ch, int note, float pressure) override {
        add(fmt("poly_pressure %d %d %.3f", ch, note, pressure));
        return 0;
    }
    int pitch_bend(int ch, float semitones) override {
        // Six decimals here: one step of a 14-bit bend over a range of two semitones is 2 / 8192 =
        // 0.000244, which three decimals would print as 0.000.
        add(fmt("pitch_bend %d %.6f", ch, semitones));
        return 0;
    }
    int program_change(int ch, int program) override {
        add(fmt("program_change %d %d", ch, program));
        return 0;
    }
    int rpn_change(int ch, int number, int value) override {
        add(fmt("rpn %d %d %d", ch, number, value));
        return 0;
    }
    int nrpn_change(int ch, int number, int value) override {
        add(fmt("nrpn %d %d %d", ch, number, value));
        return 0;
    }
    int control_change(int ch, int controller, int value) override {
        add(fmt("cc %d %d %d", ch, controller, value));
        return 0;
    }
    int channel_message(int ch, int type, int d1, int d2) override {
        add(fmt("msg %d %d %d %d", ch, type, d1, d2));
        return 0;
    }

    // The log without the channel_message lines, which follow every channel message.
    std::vector<std::string> without_messages() const {
        std::vector<std::string> out;
        for (const auto& line : log) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: "msg 0 176 7 1" is dropped, "cc 0 7 1" stays, and so do offset lines.
            if (line.rfind("msg ", 0) != 0) {
                out.push_back(line);
            }
        }
        return out;
    }

private:
    // The attribute lets the compiler check the arguments against the format. Its positions are 1
    // and 2 because the function is static; in a non-static member the hidden object would count
    // as argument 1.
    __attribute__((format(printf, 1, 2))) static std::string fmt(const char* format, ...) {
        char text[128];
        va_list args;
        va_start(args, format);
        // Text beyond 127 characters is cut, never written past the buffer. The return then copies
        // it into a string before the buffer goes out of scope.
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        return text;
    }
    void add(std::string line) { log.push_back(std::move(line)); }
};

// Natural and normalized values are the same number, so 0.25 stays 0.25 in both directions. Units
// and value texts are empty, and reading a value from text fails by clearing ok.
class NamedParam : public plugkit::NormalizedParamInterface {
public:
    explicit NamedParam(std::string name) : _name(std::move(name)) {}
    void get_name(char* text, int max_len) const override {
        plugkit::copy_text_bounded(text, max_len, _name.c_str());
    }
    void get_unit(char* text, int max_len) const override {
        plugkit::copy_text_bounded(text, max_len, "");
    }
    double conv_norm_to_nat(float norm_val) const override { return norm_val; }
    float conv_nat_to_norm(double nat_val) const override { return static_cast<float>(nat_val); }
    void conv_nat_to_str(char* text, int max_len, double /*nat_val*/) const override {
        plugkit::copy_text_bounded(text, max_len, "");
    }
    double conv_str_to_nat(const char* /*text*/, bool& ok) const override {
        ok = false;
        return 0.0;
    }

private:
    std::string _name;
};

// An effect with the six parameter names of Felinade; records set_extra_param.
class StubDsp : public plugkit::NeutralDspBase {
public:
    std::vector<std::pair<int, float>> extra;

    StubDsp() {
        // The order gives the indices: "Tempo" is 0, "Oignons" 4 and "Vin Rouge" 5. Tests that
        // address parameters by number depend on it.
        for (const char* name :
             {"Tempo", "Bof", "Gauloises", "Nuclear Power", "Oignons", "Vin Rouge"}) {
            _params.push_back(std::make_unique<NamedParam>(name));
        }
    }
    int get_nbr_param() const override { return static_cast<int>(_params.size()); }
    plugkit::NormalizedParamInterface* use_param(int index) override {
        // The effect keeps ownership and lends the pointer. An index out of range throws: -1
        // becomes a huge unsigned number, which at() rejects.
        return _params.at(static_cast<std::size_t>(index)).get();
    }
    void set_extra_param(int index, float value) override { extra.emplace_back(index, value); }

    void exit() override {}
    void get_param_values_generic(plugkit::ProgramSlot& /*program*/) const override {}

private:
    std::vector<std::unique_ptr<NamedParam>> _params;
};

struct ParamSet {
    int index;
    float value;
    std::int32_t prio;
};

// Records set_param; answers taken.
class StubCmd : public plugkit::PluginCmdInterface {
public:
    std::vector<ParamSet> sets;
    // The answer of set_param. Setting it to false does not stop the recording, so refused calls
    // can be checked too.
    bool taken = true;

    bool can_take(int /*index*/, std::int32_t /*prio*/) override { return true; }
    bool take(int /*index*/, std::int32_t /*prio*/) override { return true; }
    void release(int /*index*/, std::int32_t /*prio*/) override {}
    bool set_param(int index, float value, std::int32_t prio) override {
        sets.push_back({index, value, prio});
        return taken;
    }
    std::int32_t notify_host(int /*index*/, float /*value*/) override { return 1; }
    bool set_param_and_notify(int index, float value, std::int32_t prio) override {
        // Both ways of setting a parameter end up in the same list, in call order.
        return set_param(index, value, prio);
    }
    void load_program(const plugkit::ProgramSlot& /*program*/, std::int32_t /*prio*/,
                      bool /*release_after*/, bool /*tell_host*/) override {}
};

// An output port that keeps every packet; refuses packets once `room` is used up.
class PacketRecorder : public plugkit::MidiOut4BPacketMixin {
public:
    std::vector<plugkit::MidiPacket> packets;
    // Packets left to accept, about a million by default. No block call refills it: with room = 2,
    // three sends return 1, 1 and 0, and two packets are kept.
    int room = 1 << 20;
    int starts = 0;
    int stops = 0;
    // Set this before start() to imitate a port that fails to open; the attempt is still counted
    // in starts.
    int start_result = 0;

    int start() override {
        ++starts;
        return start_result;
    }
    int stop() override {
        ++stops;
        return 0;
    }
    void begin_block() override {}
    void end_block() override {}
    int send_packet(const plugkit::MidiPacket& packet) override {
        if (room <= 0) {
            return 0;
        }
        --room;
        packets.push_back(packet);
        return 1;
    }
};

// The host side of audioMasterProcessEvents: copies each list it gets.
class HostStandIn : public plugkit::Vst2EventHostInterface {
public:
    // One inner list per call, so a test can tell how events were grouped. A call with no events
    // adds an empty list.
    std::vector<std::vector<plugkit::Vst2MidiEvent>> deliveries;

    void send_events_to_host(plugkit::Vst2Events* events) override {
        std::vector<plugkit::Vst2MidiEvent> copy;
        // Going through a pointer allows indices beyond the length declared for the array in the
        // header, since longer lists carry on behind it.
        plugkit::Vst2Event* const* list = events->events;
        for (int i = 0; i < events->num_events; ++i) {
            plugkit::Vst2MidiEvent event{};
            // Copies a whole MIDI record whatever the type field says, so each event in the list
            // must be at least that large.
            std::memcpy(&event, list[i], sizeof(event));
            copy.push_back(event);
        }
        deliveries.push_back(std::move(copy));
    }
};

// A host event list as hosts build it: the header and a longer pointer array after it.
template <int n>
struct HostEventList {
    plugkit::Vst2Events head{};
    plugkit::Vst2Event* more[n]{};
    // The slots point into this array, so a filled list must stay where it is: a copy would still
    // point at the records of the source. There is room for n + 2 events, and add() does not check
    // the limit.
    plugkit::Vst2MidiEvent records[n + 2]{};

    // Appends a MIDI event (type 1) or, with another type, a non-MIDI event.
    void add(std::uint8_t status, std::uint8_t d1, std::uint8_t d2, int delta = 0,
             std::int8_t detune = 0, std::int32_t type = plugkit::vst2_midi_type) {
        plugkit::Vst2MidiEvent& record = records[head.num_events];
        record.type = type;
        record.byte_size = sizeof(record);
        record.delta_frames = delta;
        record.midi_data[0] = status;
        record.midi_data[1] = d1;
        record.midi_data[2] = d2;
        record.detune = detune;
        // The pointer runs on from the two slots in the header into more: the third event, index
        // 2, lands in more[0]. This needs the two arrays to lie directly behind each other.
        plugkit::Vst2Event** slots = head.events;
        slots[head.num_events] = reinterpret_cast<plugkit::Vst2Event*>(&record);
        // Raised last, because the old count picks both the record and its slot.
        ++head.num_events;
    }
};

using test_support::ScopedConfigHome;

} // namespace midi_test
