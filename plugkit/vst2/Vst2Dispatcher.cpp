/*
 * Connects a VST 2 host's C calls to a C++ plug-in object. The constructor fills an effect record
 * with the plain functions below and a pointer to the object; each function finds the object again
 * through from_record and forwards the call inside a catch-all. Opcode requests go on to dispatch,
 * which checks and converts the raw arguments and calls one virtual operation, with editor
 * requests taking a further step through dispatch_editor. The record lives inside the object, so
 * both end together when effClose is handled, and the host must not use the record after that.
 */
#include "plugkit/vst2/Vst2Dispatcher.h"

#include "plugkit/programs/StateFile.h"
#include "plugkit/vst2/Vst2EditorInterface.h"

#include <cstring>

namespace plugkit::vst2 {

namespace {

// Every entry point of the record stops errors here: an error unwinding into the host's C
// code would take the host down with the plug-in.

std::intptr_t dispatcher_entry(EffectRecord* effect, std::int32_t opcode, std::int32_t index,
                               std::intptr_t value, void* ptr, float opt) {
    try {
        Vst2Dispatcher* plugin = Vst2Dispatcher::from_record(effect);
        // The object may already be deleted when dispatch returns, because effClose ends in delete
        // this. Nothing here may touch plugin or effect after the call; the result is a plain
        // integer for that reason.
        return plugin != nullptr ? plugin->dispatch(opcode, index, value, ptr, opt) : 0;
    } catch (...) {
        return 0;
    }
}

// There is no return value to report failure with: for a null or foreign record the outputs stay
// untouched, and after an error they keep whatever was written before it.
void process_entry(EffectRecord* effect, float** inputs, float** outputs, std::int32_t frames) {
    try {
        if (Vst2Dispatcher* plugin = Vst2Dispatcher::from_record(effect)) {
            plugin->process(inputs, outputs, frames);
        }
    } catch (...) {
    }
}

void process_replacing_entry(EffectRecord* effect, float** inputs, float** outputs,
                             std::int32_t frames) {
    try {
        if (Vst2Dispatcher* plugin = Vst2Dispatcher::from_record(effect)) {
            plugin->process_replacing(inputs, outputs, frames);
        }
    } catch (...) {
    }
}

void set_parameter_entry(EffectRecord* effect, std::int32_t index, float value) {
    try {
        if (Vst2Dispatcher* plugin = Vst2Dispatcher::from_record(effect)) {
            plugin->set_parameter(index, value);
        }
    } catch (...) {
    }
}

// The fallback 0.0 looks the same to the host as a parameter that really stands at 0.0.
float get_parameter_entry(EffectRecord* effect, std::int32_t index) {
    try {
        Vst2Dispatcher* plugin = Vst2Dispatcher::from_record(effect);
        return plugin != nullptr ? plugin->get_parameter(index) : 0.0f;
    } catch (...) {
        return 0.0f;
    }
}

// Kit answer to requests that have nothing to say.
constexpr std::intptr_t no_answer = 0;
// effConnectInput and effConnectOutput are accepted and ignored.
constexpr std::intptr_t accepted = 1;

// Turns a yes/no result into the integer the host expects. Operations with more than two possible
// answers, such as can_do, must bypass it.
std::intptr_t answer(bool done) {
    return done ? 1 : 0;
}

} // namespace

// Fields not set here, among them the flags, the unique id and the input and output counts, start
// at zero from the record's own initialiser; derived classes fill them through the protected
// setters. The host callback keeps the address of _record, which is one reason the object can't be
// copied.
Vst2Dispatcher::Vst2Dispatcher(HostCallbackFn callback, std::int32_t nbr_programs,
                               std::int32_t nbr_params)
    : _host(callback, &_record) {
    _record.magic = effect_magic;
    _record.dispatcher = &dispatcher_entry;
    _record.process = &process_entry;
    _record.set_parameter = &set_parameter_entry;
    _record.get_parameter = &get_parameter_entry;
    _record.num_programs = nbr_programs;
    _record.num_params = nbr_params;
    _record.io_ratio = 1.0f;
    // Stored as a Vst2Dispatcher pointer, the same type from_record casts back to. Storing a
    // derived pointer instead could give a wrong address under multiple inheritance.
    _record.object = this;
    _record.version = static_cast<std::int32_t>(state_file::framework_plugin_version);
    _record.process_replacing = &process_replacing_entry;
}

Vst2Dispatcher::~Vst2Dispatcher() = default;

Vst2Dispatcher* Vst2Dispatcher::from_record(EffectRecord* record) {
    // The magic is compared before object is read, since a record filled by other code could hold
    // anything in that field.
    if (record == nullptr || record->magic != effect_magic) {
        return nullptr;
    }
    return static_cast<Vst2Dispatcher*>(record->object);
}

// Writes an empty name, so the buffer needs room for at least the terminator. The default
// parameter text operations, by contrast, leave the host's buffer as it was.
void Vst2Dispatcher::get_program_name(char* name) {
    name[0] = '\0';
}

// Stores both values directly and doesn't call set_block_size or set_sample_rate. A class that
// overrides those to react to changes must override this one too.
void Vst2Dispatcher::set_block_size_and_sample_rate(std::int32_t size, float rate) {
    _block_size = size;
    _sample_rate = rate;
}

// Changes only the given bits: with flags 5, switching flag 2 on gives 7, and switching flag 1 off
// gives 4.
void Vst2Dispatcher::set_flag(std::int32_t flag, bool on) {
    _record.flags = on ? (_record.flags | flag) : (_record.flags & ~flag);
}

// The assignment destroys any earlier editor. The flag follows the new pointer, so passing null
// also withdraws the editor from the record.
void Vst2Dispatcher::set_editor(std::unique_ptr<Vst2EditorInterface> editor) {
    _editor = std::move(editor);
    set_flag(effect_flag::has_editor, _editor != nullptr);
}

std::intptr_t Vst2Dispatcher::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                       void* ptr, float opt) {
    // The host may send any integer; values that no case names end in the default branch and
    // answer 0.
    const auto op = static_cast<EffOp>(opcode);
    auto* text = static_cast<char*>(ptr);
    switch (op) {
    case EffOp::open:
        open();
        return no_answer;
    case EffOp::close:
        close();
        // The object must have been created with new. The virtual destructor runs the derived
        // class's clean-up, and from here on no member may be used, so only a constant is
        // returned.
        delete this;
        return no_answer;
    case EffOp::set_program:
        // The program number isn't range-checked here; the default operation stores it as it
        // comes, so an override that indexes with it has to check it.
        set_program(static_cast<std::int32_t>(value));
        return no_answer;
    case EffOp::get_program:
        return get_program();
    case EffOp::set_program_name:
        if (text != nullptr) {
            set_program_name(text);
        }
        return no_answer;
    case EffOp::get_program_name:
        if (text != nullptr) {
            get_program_name(text);
        }
        return no_answer;
    case EffOp::get_param_label:
    case EffOp::get_param_display:
    case EffOp::get_param_name:
        if (text != nullptr) {
            if (op == EffOp::get_param_label) {
                get_param_label(index, text);
            } else if (op == EffOp::get_param_display) {
                get_param_display(index, text);
            } else {
                get_param_name(index, text);
            }
        }
        return no_answer;
    case EffOp::get_vu:
        return get_vu();
    case EffOp::set_sample_rate:
        set_sample_rate(opt);
        return no_answer;
    case EffOp::set_block_size:
        set_block_size(static_cast<std::int32_t>(value));
        return no_answer;
    case EffOp::mains_changed:
        // Zero means switched off; any other value counts as on.
        if (value == 0) {
            suspend();
        } else {
            resume();
        }
        return no_answer;
    case EffOp::edit_get_rect:
    case EffOp::edit_open:
    case EffOp::edit_close:
    case EffOp::edit_idle:
    case EffOp::edit_key_down:
    case EffOp::edit_key_up:
    case EffOp::set_edit_knob_mode:
        return dispatch_editor(op, index, value, ptr, opt);
    case EffOp::identify:
        return identify_answer;
    case EffOp::get_chunk:
        // The host passes the address of a pointer, which the operation fills. A non-zero index
        // asks for a single preset.
        return ptr != nullptr ? get_chunk(static_cast<void**>(ptr), index != 0) : no_answer;
    case EffOp::set_chunk:
        // A negative size must stop here: cast to size_t, -1 would become the largest possible
        // length. A size of 0 still reaches the operation.
        if (ptr == nullptr || value < 0) {
            return no_answer;
        }
        return set_chunk(ptr, static_cast<std::size_t>(value), index != 0);
    case EffOp::process_events:
        // An empty call (no list) is answered like an empty list.
        return ptr != nullptr ? process_events(*static_cast<const Events*>(ptr)) : 1;
    case EffOp::can_be_automated:
        return answer(can_be_automated(index));
    case EffOp::string_to_parameter:
        return answer(string_to_parameter(index, text));
    case EffOp::get_num_program_categories:
        return get_num_categories();
    case EffOp::get_program_name_indexed:
        // The arguments swap places: the category comes in value and the program in index. A
        // request with index 5 and value -1 becomes get_program_name_indexed(-1, 5, text).
        return text != nullptr
                   ? answer(get_program_name_indexed(static_cast<std::int32_t>(value), index, text))
                   : no_answer;
    case EffOp::copy_program:
        return answer(copy_program(index));
    case EffOp::connect_input:
    case EffOp::connect_output:
        return accepted;
    case EffOp::get_input_properties:
    case EffOp::get_output_properties: {
        if (ptr == nullptr) {
            return no_answer;
        }
        auto& props = *static_cast<PinProperties*>(ptr);
        return answer(op == EffOp::get_input_properties ? get_input_properties(index, props)
                                                        : get_output_properties(index, props));
    }
    case EffOp::get_plug_category:
        return static_cast<std::intptr_t>(get_plug_category());
    case EffOp::set_block_size_and_sample_rate:
        set_block_size_and_sample_rate(static_cast<std::int32_t>(value), opt);
        return no_answer;
    case EffOp::set_bypass:
        return answer(set_bypass(value != 0));
    case EffOp::get_effect_name:
        return text != nullptr ? answer(get_effect_name(text)) : no_answer;
    case EffOp::get_vendor_string:
        return text != nullptr ? answer(get_vendor_string(text)) : no_answer;
    case EffOp::get_product_string:
        return text != nullptr ? answer(get_product_string(text)) : no_answer;
    case EffOp::get_vendor_version:
        return get_vendor_version();
    case EffOp::vendor_specific:
        return vendor_specific(index, value, ptr, opt);
    case EffOp::can_do:
        // Returned as it is, because answer() takes a bool and would turn -1 (no) into 1 (yes).
        return text != nullptr ? can_do(text) : no_answer;
    case EffOp::get_tail_size:
        return get_tail_size();
    case EffOp::idle:
        return idle();
    case EffOp::get_parameter_properties:
        return ptr != nullptr ? answer(get_parameter_properties(
                                    index, *static_cast<ParameterProperties*>(ptr)))
                              : no_answer;
    case EffOp::keys_required:
        return keys_required();
    case EffOp::get_vst_version:
        return get_vst_version();
    case EffOp::get_current_midi_program:
        return get_current_midi_program();
    case EffOp::begin_set_program:
        return answer(begin_set_program());
    case EffOp::end_set_program:
        return answer(end_set_program());
    default:
        // effGetCurrentPosition, effGetDestinationBuffer, offline and variable-I/O requests,
        // speaker arrangements, error text, icon, view position, the other MIDI program
        // requests, deprecated editor requests and anything above effEndSetProgram.
        return no_answer;
    }
}

// The single null test at the top lets each case use _editor freely. An opcode added to the editor
// group in dispatch needs its own case here as well, or it falls to the default and answers 0.
std::intptr_t Vst2Dispatcher::dispatch_editor(EffOp op, std::int32_t index, std::intptr_t value,
                                              void* ptr, float opt) {
    if (_editor == nullptr) {
        return no_answer;
    }
    switch (op) {
    case EffOp::edit_get_rect:
        // ptr is the address where the host wants a rectangle pointer stored, not a rectangle to
        // fill in.
        return ptr != nullptr ? answer(_editor->get_rect(static_cast<EditorRect**>(ptr)))
                              : no_answer;
    case EffOp::edit_open:
        return answer(_editor->open(ptr, value));
    case EffOp::edit_close:
        _editor->close();
        return no_answer;
    case EffOp::edit_idle:
        _editor->idle();
        return no_answer;
    case EffOp::edit_key_down:
        return answer(_editor->key_down(index, value, opt));
    case EffOp::edit_key_up:
        return answer(_editor->key_up(index, value, opt));
    case EffOp::set_edit_knob_mode:
        return _editor->set_knob_mode(value);
    default:
        return no_answer;
    }
}

} // namespace plugkit::vst2
