#pragma once

#include "basic/SerializableInterface.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace plugkit {

class MidiReceiverInterface;

// The running state of one MIDI channel: sounding notes, sustain and sostenuto pedals with
// their deferred releases, RPN / NRPN selection and values, pitch-bend range, tuning, bank and
// program. Turns the channel's messages into calls on its receiver.
//
// Unbound (channel -1, no receiver) until reset. Used on the audio thread only; never
// allocates except in reset (which sizes the NRPN table).
//
// 14-bit values: bend_range and tuning carry whole semitones in bits 7..13 and hundredths of a
// semitone in bits 0..6; tuning is offset by 64 semitones (8192 = no detuning).
class MidiChannelState : public basic::SerializableInterface {
public:
    static constexpr int nbr_notes = 128;
    static constexpr int nbr_nrpn = 2048;
    static constexpr int bend_range_default = 256;
    static constexpr int tuning_default = 8192;
    static constexpr int rpn_bend_range = 0;
    static constexpr int rpn_fine_tuning = 1;
    static constexpr int rpn_coarse_tuning = 2;
    static constexpr int rpn_reset = 16383;

    enum ParamMode : std::int32_t { param_mode_rpn = 0, param_mode_nrpn = 1 };

    // Binds the state to a receiver and channel and clears it; keeps the pedal flags.
    void reset(MidiReceiverInterface* receiver, int channel);
    void unbind();

    // Data arguments are 7-bit values (0..127); detune is in semitones.
    void note_on(int note, int velocity, float detune);
    void note_off(int note, int velocity);
    void poly_pressure(int note, int value);
    void program_change(int number);
    void pitch_bend(int lsb, int msb);
    void channel_pressure(int value);

    void select_rpn_lsb(int v);
    void select_rpn_msb(int v);
    void select_nrpn_lsb(int v);
    void select_nrpn_msb(int v);
    void data_entry_msb(int v);
    void data_entry_lsb(int v);

    // Pedal handling (controllers 64 and 66), then reports channel_message.
    void handle_message(int type, int data1, int data2);
    void set_bend_range(int lsb, int msb);

    int get_channel() const { return _channel; }
    ParamMode get_param_mode() const { return _param_mode; }
    int get_rpn_number() const { return _rpn_number; }
    // RPN 0: bend range; RPN 1: tuning; RPN 2: tuning >> 7; any other RPN: 0.
    int get_rpn_value() const;
    int get_nrpn_number() const { return _nrpn_number; }
    // The stored value of the selected NRPN; 0 when it lies beyond the table.
    int get_nrpn_value() const;
    int get_program() const { return _program; }
    double get_bend() const { return _bend; }
    double get_bend_range_semitones() const { return _bend_range_semitones; }
    double get_tuning_semitones() const { return _tuning_semitones; }
    bool is_sustain_on() const { return _sustain_on; }
    bool is_sostenuto_on() const { return _sostenuto_on; }
    bool is_sounding(int note) const { return _sounding_notes.test(note_index(note)); }

    // basic::SerializableInterface: the channel's scalar settings (mode, numbers, range,
    // tuning, bank, program, pedals) as big-endian 32-bit words. Notes and NRPN values are
    // not part of it. Values read back are masked to their ranges.
    std::int32_t read(const std::uint8_t* data) override;
    std::int32_t write(std::uint8_t* data) const override;
    std::size_t get_size() const override;

private:
    using NoteFlags = std::bitset<nbr_notes>;

    static std::size_t note_index(int note) { return static_cast<std::size_t>(note & 127); }
    void data_entry(int v, bool msb);
    void update_derived();
    void rebuild_held_notes();
    void flush_released_notes();

    MidiReceiverInterface* _receiver = nullptr;
    std::int32_t _channel = -1;
    NoteFlags _sounding_notes;
    NoteFlags _held_notes;
    NoteFlags _released_notes;
    bool _sustain_on = false;
    bool _sostenuto_on = false;
    ParamMode _param_mode = param_mode_rpn;
    std::int32_t _bank = -1;
    std::int32_t _program = -1;
    std::int32_t _rpn_number = -1;
    std::int32_t _bend_range = -1;
    std::int32_t _tuning = -1;
    std::int32_t _nrpn_number = -1;
    std::vector<std::uint16_t> _nrpn_values;
    double _bend = 0.0;
    double _bend_range_semitones = 0.0;
    double _bend_scale = 0.0;
    double _tuning_semitones = 0.0;
};

} // namespace plugkit
