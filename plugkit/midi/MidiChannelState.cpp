/*
 * Keeps the state of one MIDI channel and turns its messages into calls on a receiver, with pitch
 * in semitones and velocity scaled to floats. Bend range and tuning are stored as 14-bit words,
 * and update_derived must run after either changes, because note_on and pitch_bend read only the
 * derived values. Three note sets work together: a note-off for a held note is only marked as
 * released, and the next pedal change reports it. State is kept up to date without a receiver too;
 * write and read carry part of it as a fixed record.
 */
#include "plugkit/midi/MidiChannelState.h"

#include "plugkit/MidiReceiverInterface.h"
#include "plugkit/midi/MidiMessage.h"

#include <array>

namespace plugkit {

namespace {

constexpr int msb_mask = 127 << 7;
constexpr int lsb_mask = 127;
constexpr int mask_14bit = 16383;
// An MSB of 64 in the tuning word means no transposition, so 63 is one semitone down.
constexpr int tuning_offset_semitones = 64;
constexpr double cents_to_semitones = 0.01;
// A bend runs from -8192 to 8191 around its centre, so this maps a full downward bend to exactly
// -1.
constexpr double bend_unit = 1.0 / 8192.0;
// Velocity 64 becomes 1.0 and 127 becomes about 1.98, so receivers must expect values above 1.
constexpr double velocity_scale = 1.0 / 64.0;
constexpr int bend_centre_msb = 64;
constexpr int pedal_threshold = 64;
constexpr float pedal_release_velocity = 1.0f;

// Fields of the serialised record, in order.
constexpr std::size_t nbr_record_words = 9;
constexpr std::size_t word_bytes = 4;

float scale_7bit(int value) {
    return static_cast<float>(value * velocity_scale);
}

int replace_msb(int word, int v) {
    // Masking v keeps a stray high bit out of the word. With word 306 (MSB 2, LSB 50) and v 3 the
    // result is 434.
    return (word & lsb_mask) | ((v & 127) << 7);
}
int replace_lsb(int word, int v) {
    return (word & msb_mask) | (v & 127);
}

void put_word(std::uint8_t* data, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    // The most significant byte goes first whatever the byte order of the machine, so a record can
    // move between platforms.
    data[0] = static_cast<std::uint8_t>(u >> 24);
    data[1] = static_cast<std::uint8_t>(u >> 16);
    data[2] = static_cast<std::uint8_t>(u >> 8);
    data[3] = static_cast<std::uint8_t>(u);
}

std::int32_t get_word(const std::uint8_t* data) {
    const std::uint32_t u = (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) |
                            (std::uint32_t{data[2]} << 8) | std::uint32_t{data[3]};
    return static_cast<std::int32_t>(u);
}

} // namespace

void MidiChannelState::reset(MidiReceiverInterface* receiver, int channel) {
    _receiver = receiver;
    _channel = channel;
    // The note sets are emptied without reporting note-offs to the receiver.
    _sounding_notes.reset();
    _held_notes.reset();
    _released_notes.reset();
    _nrpn_values.assign(nbr_nrpn, 0);
    _program = 0;
    _bank = 0;
    _nrpn_number = 0;
    _param_mode = param_mode_rpn;
    _bend = 0.0;
    _rpn_number = 0;
    _bend_range = bend_range_default;
    _tuning = tuning_default;
    // Must follow the assignments of _bend_range and _tuning, which it reads.
    update_derived();
    rebuild_held_notes();
}

void MidiChannelState::unbind() {
    _receiver = nullptr;
    _channel = -1;
}

void MidiChannelState::note_on(int note, int velocity, float detune) {
    const std::size_t n = note_index(note);
    _sounding_notes.set(n);
    // A key struck again is down once more; if the mark stayed, the next pedal change would end
    // the new note.
    _released_notes.reset(n);
    if (_receiver != nullptr) {
        // The tuning in force now is fixed into the pitch. Note 60 with detune 0 and a tuning word
        // of 8242 (MSB 64, LSB 50) gives 60.5.
        const double pitch = static_cast<double>(n) + detune + _tuning_semitones;
        _receiver->note_on(_channel, static_cast<int>(n), static_cast<float>(pitch), 0,
                           scale_7bit(velocity), 1);
    }
}

void MidiChannelState::note_off(int note, int velocity) {
    const std::size_t n = note_index(note);
    // The note stays in _sounding_notes until flush_released_notes ends it. The velocity of this
    // message is lost; the pedal's own release velocity is sent instead.
    if (_held_notes.test(n)) {
        _released_notes.set(n);
        return;
    }
    _sounding_notes.reset(n);
    if (_receiver != nullptr) {
        _receiver->note_off(_channel, static_cast<int>(n), scale_7bit(velocity));
    }
}

void MidiChannelState::poly_pressure(int note, int value) {
    if (_receiver != nullptr) {
        _receiver->poly_pressure(_channel, static_cast<int>(note_index(note)), scale_7bit(value));
    }
}

void MidiChannelState::program_change(int number) {
    // The bank is folded into the number: bank 2 and program 5 give 261.
    _program = number + _bank * 128;
    if (_receiver != nullptr) {
        _receiver->program_change(_channel, _program);
    }
}

void MidiChannelState::pitch_bend(int lsb, int msb) {
    // With a range of 2 semitones, MSB 0 and LSB 0 give -2.0, MSB 64 and LSB 0 give 0, and the top
    // value 127, 127 gives just under 2. A later change of range does not rescale _bend.
    _bend = ((msb - bend_centre_msb) * 128 + lsb) * _bend_scale;
    if (_receiver != nullptr) {
        _receiver->pitch_bend(_channel, static_cast<float>(_bend));
    }
}

void MidiChannelState::channel_pressure(int /*value*/) {}

void MidiChannelState::select_rpn_lsb(int v) {
    // Each selecting byte replaces only its half of the number, so the two may come in either
    // order. The last kind selected decides where data entry goes.
    _rpn_number = replace_lsb(_rpn_number, v);
    _param_mode = param_mode_rpn;
}

void MidiChannelState::select_rpn_msb(int v) {
    _rpn_number = replace_msb(_rpn_number, v);
    _param_mode = param_mode_rpn;
}

void MidiChannelState::select_nrpn_lsb(int v) {
    _nrpn_number = replace_lsb(_nrpn_number, v);
    _param_mode = param_mode_nrpn;
}

void MidiChannelState::select_nrpn_msb(int v) {
    _nrpn_number = replace_msb(_nrpn_number, v);
    _param_mode = param_mode_nrpn;
}

void MidiChannelState::data_entry_msb(int v) {
    data_entry(v, true);
}

void MidiChannelState::data_entry_lsb(int v) {
    data_entry(v, false);
}

// One data entry byte for the selected RPN or NRPN: the MSB replaces bits 7..13, the LSB bits
// 0..6 of the value it feeds.
void MidiChannelState::data_entry(int v, bool msb) {
    const auto replace = [msb, v](int word) {
        return msb ? replace_msb(word, v) : replace_lsb(word, v);
    };
    if (_param_mode == param_mode_nrpn) {
        // The size test also covers a table that is shorter than the 14-bit number range.
        if (_nrpn_number >= 0 && static_cast<std::size_t>(_nrpn_number) < _nrpn_values.size()) {
            auto& slot = _nrpn_values[static_cast<std::size_t>(_nrpn_number)];
            slot = static_cast<std::uint16_t>(replace(slot));
        }
        // NRPN values feed nothing in update_derived, so it is skipped.
        return;
    }
    switch (_rpn_number) {
    case rpn_bend_range:
        // A word of 256 is 2 semitones; an LSB of 50 then makes it 306, which is 2.50.
        _bend_range = replace(_bend_range);
        break;
    case rpn_fine_tuning:
        _tuning = replace(_tuning);
        break;
    case rpn_coarse_tuning:
        // Whole semitones only: the MSB sets them and clears the hundredths, the LSB is
        // ignored.
        if (!msb) {
            return;
        }
        // Coarse and fine tuning share one word. A value of 66 stores 8448, two semitones up, and
        // a fine tuning LSB sent afterwards adds hundredths to it.
        _tuning = (v & 127) << 7;
        break;
    case rpn_reset:
        // Either data byte triggers this. The selection returns to 0 as well, so further data
        // entry applies to RPN 0.
        _rpn_number = 0;
        _bend_range = bend_range_default;
        _tuning = tuning_default;
        break;
    default:
        return;
    }
    update_derived();
}

void MidiChannelState::handle_message(int type, int data1, int data2) {
    if (type == midi_msg::type_control_change &&
        (data1 == midi_msg::cc_sustain || data1 == midi_msg::cc_sostenuto)) {
        bool& pedal = (data1 == midi_msg::cc_sustain) ? _sustain_on : _sostenuto_on;
        const bool down = data2 >= pedal_threshold;
        // Only a real change counts. A pedal that sends 70 and then 90 stays down, and without
        // this test sostenuto would capture its notes anew at each message.
        if (down != pedal) {
            pedal = down;
            // Must come before the rebuild: sostenuto copies the sounding notes, and notes whose
            // keys are already up would otherwise be captured.
            flush_released_notes();
            rebuild_held_notes();
        }
    }
    // Pedal messages are passed on as well, after any note-offs they caused.
    if (_receiver != nullptr) {
        _receiver->channel_message(_channel, type, data1, data2);
    }
}

void MidiChannelState::set_bend_range(int lsb, int msb) {
    _bend_range = ((msb & 127) << 7) | (lsb & 127);
    update_derived();
}

int MidiChannelState::get_rpn_value() const {
    switch (_rpn_number) {
    case rpn_bend_range:
        return _bend_range;
    case rpn_fine_tuning:
        return _tuning;
    // Returns only the MSB, still with its offset: 64 means no transposition.
    case rpn_coarse_tuning:
        return _tuning >> 7;
    default:
        return 0;
    }
}

int MidiChannelState::get_nrpn_value() const {
    if (_nrpn_number >= 0 && static_cast<std::size_t>(_nrpn_number) < _nrpn_values.size()) {
        return _nrpn_values[static_cast<std::size_t>(_nrpn_number)];
    }
    return 0;
}

void MidiChannelState::update_derived() {
    // The LSB counts hundredths of a semitone: 306 gives 2 + 50 * 0.01 = 2.5.
    _bend_range_semitones = (_bend_range >> 7) + (_bend_range & 127) * cents_to_semitones;
    _bend_scale = _bend_range_semitones * bend_unit;
    _tuning_semitones =
        (_tuning >> 7) - tuning_offset_semitones + (_tuning & 127) * cents_to_semitones;
}

void MidiChannelState::rebuild_held_notes() {
    // Sustain wins over sostenuto and holds notes struck later too. Sostenuto holds only what
    // sounds at this moment, so a later rebuild with sustain up takes a fresh copy.
    if (_sustain_on) {
        _held_notes.set();
    } else if (_sostenuto_on) {
        _held_notes = _sounding_notes;
    } else {
        _held_notes.reset();
    }
}

// Reports the note-offs that a pedal deferred. Runs on every pedal change, pressing included.
void MidiChannelState::flush_released_notes() {
    for (int note = 0; note < nbr_notes; ++note) {
        const std::size_t n = note_index(note);
        if (!_released_notes.test(n)) {
            continue;
        }
        // Both marks are cleared before the receiver is called, so a note is reported only once.
        _released_notes.reset(n);
        if (_sounding_notes.test(n)) {
            _sounding_notes.reset(n);
            if (_receiver != nullptr) {
                _receiver->note_off(_channel, note, pedal_release_velocity);
            }
        }
    }
}

std::int32_t MidiChannelState::write(std::uint8_t* data) const {
    // The order is the record format, and read picks the fields by the same positions. Sounding
    // notes, the current bend and the NRPN values are not stored. data must have room for
    // get_size() bytes.
    const std::array<std::int32_t, nbr_record_words> words = {
        _param_mode,          _bank,   _program,     _rpn_number,
        _bend_range,          _tuning, _nrpn_number, _sustain_on ? 1 : 0,
        _sostenuto_on ? 1 : 0};
    for (std::size_t i = 0; i < words.size(); ++i) {
        put_word(data + i * word_bytes, words[i]);
    }
    return 0;
}

std::int32_t MidiChannelState::read(const std::uint8_t* data) {
    std::array<std::int32_t, nbr_record_words> w{};
    for (std::size_t i = 0; i < w.size(); ++i) {
        w[i] = get_word(data + i * word_bytes);
    }
    // Stored words are forced into range, as they later select parameters: any unknown mode
    // becomes RPN, and a number of 16384 wraps to 0.
    _param_mode = (w[0] == param_mode_nrpn) ? param_mode_nrpn : param_mode_rpn;
    _bank = w[1] & mask_14bit;
    // Only negative values are corrected, since a program includes its bank and may exceed 127.
    _program = w[2] < 0 ? 0 : w[2];
    _rpn_number = w[3] & mask_14bit;
    _bend_range = w[4] & mask_14bit;
    _tuning = w[5] & mask_14bit;
    _nrpn_number = w[6] & mask_14bit;
    _sustain_on = w[7] != 0;
    _sostenuto_on = w[8] != 0;
    update_derived();
    // Needs the pedal flags just read. The receiver is not told about the restored state.
    rebuild_held_notes();
    return 0;
}

std::size_t MidiChannelState::get_size() const {
    // Nine words of 4 bytes make 36 bytes, whatever the state.
    return nbr_record_words * word_bytes;
}

} // namespace plugkit
