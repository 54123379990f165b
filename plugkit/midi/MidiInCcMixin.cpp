/*
 * Splits a raw MIDI message into type, channel and data, updates that channel's state and turns
 * controllers into keyed 14-bit events for the MIDI manager. Parameter numbers build up in the
 * channel state over several messages, and a data entry then reads the selection and the combined
 * value back from it. The receiver hears of the same changes directly, and may be null.
 */
#include "plugkit/midi/MidiInCcMixin.h"

#include "plugkit/MidiReceiverInterface.h"
#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiMessage.h"
#include "plugkit/midi/MidiMgr.h"

namespace plugkit {

namespace {

using namespace midi_msg;

constexpr int value_shift = 7;

} // namespace

void MidiInCcMixin::decode_message(int frame_offset, int status, int data1, int data2,
                                   float detune) {
    // Must precede the decoding, so that the receiver calls the message causes are placed at the
    // right sample.
    if (_receiver != nullptr) {
        _receiver->set_frame_offset(frame_offset);
    }
    // Status 0x93 gives type 9 (note-on) and channel 3.
    const int type = (status >> 4) & 15;
    const int channel = status & 15;
    const int d1 = data1 & data_mask;
    const int d2 = data2 & data_mask;
    MidiChannelState& state = use_channel_state(channel);
    switch (type) {
    case type_note_off:
        state.note_off(d1, d2);
        break;
    case type_note_on:
        // A zero velocity is tested on the byte as received, before masking.
        if (data2 == 0) {
            state.note_off(d1, 0);
        } else {
            state.note_on(d1, d2, detune);
        }
        break;
    case type_poly_pressure:
        state.poly_pressure(d1, d2);
        break;
    case type_control_change:
        handle_control_change(channel, d1, d2);
        break;
    case type_program_change:
        state.program_change(d1);
        break;
    case type_channel_pressure:
        state.channel_pressure(d1);
        break;
    case type_pitch_bend:
        state.pitch_bend(d1, d2);
        break;
    case type_system:
        return;
    default:
        break;
    }
    // Comes after the type's own step. A note-on with zero velocity still arrives here as
    // type_note_on, although the state has handled it as a note-off.
    state.handle_message(type, d1, d2);
}

void MidiInCcMixin::handle_control_change(int channel, int controller, int value) {
    MidiChannelState& state = use_channel_state(channel);
    const bool compat = is_nrpn_compatible();
    switch (controller) {
    case cc_nrpn_msb:
        // With the option on, 99 and 101 carry the upper 7 bits of the number and 98 and 100 the
        // lower, as in the MIDI standard; with it off the two halves are swapped.
        compat ? state.select_nrpn_msb(value) : state.select_nrpn_lsb(value);
        break;
    case cc_nrpn_lsb:
        compat ? state.select_nrpn_lsb(value) : state.select_nrpn_msb(value);
        break;
    case cc_rpn_msb:
        compat ? state.select_rpn_msb(value) : state.select_rpn_lsb(value);
        break;
    case cc_rpn_lsb:
        compat ? state.select_rpn_lsb(value) : state.select_rpn_msb(value);
        break;
    case cc_data_entry_msb:
        state.data_entry_msb(value);
        break;
    case cc_data_entry_lsb:
        state.data_entry_lsb(value);
        break;
    default:
        break;
    }

    // The state must have taken in the data byte by now, since the value reported is the whole
    // parameter value, not the 7 bits just received. The receiver gets rpn_change or nrpn_change
    // in place of control_change.
    if (controller == cc_data_entry_msb || controller == cc_data_entry_lsb) {
        int key = 0;
        int param_value = 0;
        if (state.get_param_mode() == MidiChannelState::param_mode_rpn) {
            param_value = state.get_rpn_value();
            key = midi_key::make(midi_key::kind_rpn, state.get_rpn_number());
            if (_receiver != nullptr) {
                _receiver->rpn_change(channel, state.get_rpn_number(), param_value);
            }
        } else {
            param_value = state.get_nrpn_value();
            key = midi_key::make(midi_key::kind_nrpn, state.get_nrpn_number());
            if (_receiver != nullptr) {
                _receiver->nrpn_change(channel, state.get_nrpn_number(), param_value);
            }
        }
        controller_event(key, param_value);
        return;
    }

    if (_receiver != nullptr) {
        _receiver->control_change(channel, controller, value);
    }
    // Relies on 98 to 101 being contiguous. These messages only address a parameter, so they reach
    // the receiver but cannot drive or learn a binding.
    const bool is_selection = controller >= cc_nrpn_lsb && controller <= cc_rpn_msb;
    if (!is_selection) {
        // Scales 7 bits to 14: 64 becomes 8192 and 127 becomes 16256.
        controller_event(midi_key::make(controller, 0), value << value_shift);
    }
}

int MidiInCcMixin::controller_event(int key, int value) {
    return _midi_mgr == nullptr ? -1 : _midi_mgr->apply_controller_event(key, value);
}

} // namespace plugkit
