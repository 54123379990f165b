/*
 * Translates VST 3 calls into calls on one adapter object and turns failures into result codes or
 * neutral values. initialize builds the adapter and terminate destroys it; processing, state and
 * parameter calls that need it answer not_initialized, zero or null outside that span. Bus layout
 * and MIDI mapping are fixed and need no adapter, apart from the names of the audio buses. The
 * host's handler is kept here and passed on to the adapter, whichever of the two arrives first.
 * Views are listed from create_view until view_gone, so that terminate can reach those still
 * alive.
 */
#include "plugkit/vst3/Vst3Component.h"

#include "plugkit/DspInterface.h"
#include "plugkit/PinGroup.h"
#include "plugkit/vst3/Vst3Plugin.h"
#include "plugkit/vst3/Vst3Stream.h"
#include "plugkit/vst3/Vst3Text.h"
#include "plugkit/vst3/Vst3View.h"

#include "sys/RoundingModeGuard.h"
#include <algorithm>

#include <cstring>

namespace plugkit::vst3 {

namespace {

// A state larger than this is not one of ours.
constexpr std::size_t max_state_bytes = 1 << 20;
constexpr std::int32_t midi_channels = Vst3ParamList::midi_channels;
constexpr const char* event_bus_name = "MIDI In";

bool is_main_audio(MediaType type, std::int32_t index) {
    return type == media::audio && index == 0;
}

} // namespace

Vst3Component::Vst3Component(MakePlugin make_plugin, const ViewPlatformRecipe& platform)
    : _make_plugin(make_plugin), _platform(platform) {}

Vst3Component::~Vst3Component() {
    drop_host_objects();
}

// Each cast selects the base whose function table the host expects behind the returned pointer, so
// a new interface needs its own cast. The unknown interface is a base of several of them; it is
// answered through ComponentInterface, as in as_unknown, so that the object has a single identity.
TResult Vst3Component::query_interface(const char* interface_id, void** obj) {
    if (interface_id == nullptr || obj == nullptr) {
        return no_interface(obj);
    }
    if (is_same_tuid(interface_id, UnknownInterface::iid) ||
        is_same_tuid(interface_id, PluginBaseInterface::iid) ||
        is_same_tuid(interface_id, ComponentInterface::iid)) {
        return hand_out(static_cast<ComponentInterface*>(this), obj);
    }
    if (is_same_tuid(interface_id, AudioProcessorInterface::iid)) {
        return hand_out(static_cast<AudioProcessorInterface*>(this), obj);
    }
    if (is_same_tuid(interface_id, ProcessContextRequirementsInterface::iid)) {
        return hand_out(static_cast<ProcessContextRequirementsInterface*>(this), obj);
    }
    if (is_same_tuid(interface_id, EditControllerInterface::iid)) {
        return hand_out(static_cast<EditControllerInterface*>(this), obj);
    }
    if (is_same_tuid(interface_id, MidiMappingInterface::iid)) {
        return hand_out(static_cast<MidiMappingInterface*>(this), obj);
    }
    return no_interface(obj);
}

// The count is copied to a local because no member may be read after the delete.
std::uint32_t Vst3Component::release() {
    const std::uint32_t left = _refs.drop();
    if (left == 0) {
        delete this;
    }
    return left;
}

// The pointers are cleared after their release, so a second call, such as the destructor's after
// terminate, gives no reference back twice.
void Vst3Component::drop_host_objects() {
    if (_handler != nullptr) {
        _handler->release();
        _handler = nullptr;
    }
    if (_context != nullptr) {
        _context->release();
        _context = nullptr;
    }
}

// ---------------------------------------------------------------- life

TResult Vst3Component::initialize(UnknownInterface* context) {
    if (_plugin != nullptr) {
        return result::no; // already initialised (as component or as controller)
    }
    try {
        const sys::RoundingModeGuard guard;
        // If this throws, _plugin stays null and the context has not been taken yet, so no
        // reference is held and the host may call initialize again.
        _plugin = _make_plugin();
    } catch (...) {
        return result::internal_error;
    }
    if (context != nullptr) {
        context->add_ref();
        _context = context;
    }
    // A handler that came before initialize was only stored; the new adapter learns of it here. It
    // may still be null.
    _plugin->set_component_handler(_handler);
    return result::ok;
}

TResult Vst3Component::terminate() {
    // Hosts may terminate an active component, even with its editor open: the views close,
    // then the adapter's destruction stops everything.
    for (Vst3View* view : _views) {
        // The list is not emptied here: a view leaves it through view_gone when it is destroyed,
        // which may be after terminate.
        view->forget_host();
    }
    if (_plugin != nullptr) {
        // The adapter lets go of the handler while this object still holds its reference;
        // drop_host_objects gives that reference back only after the adapter is gone.
        _plugin->set_component_handler(nullptr);
    }
    try {
        const sys::RoundingModeGuard guard;
        _plugin.reset();
    } catch (...) {
        _plugin.release(); // NOLINT(bugprone-unused-return-value): cannot be destroyed safely
    }
    drop_host_objects();
    return result::ok;
}

TResult Vst3Component::get_controller_class_id(char* cid) {
    // The component is its own controller.
    if (cid != nullptr) {
        std::memset(cid, 0, sizeof(Tuid));
    }
    return result::no;
}

// ---------------------------------------------------------------- buses

std::int32_t Vst3Component::get_bus_count(MediaType type, BusDirection dir) {
    if (type == media::audio && (dir == direction::input || dir == direction::output)) {
        return 1;
    }
    return type == media::event && dir == direction::input ? 1 : 0;
}

TResult Vst3Component::get_bus_info(MediaType type, BusDirection dir, std::int32_t index,
                                    BusInfo* bus) {
    // get_bus_count doubles as the test of type and direction: an event output has count 0 and is
    // refused here, so the code below meets only audio in, audio out and event in.
    if (bus == nullptr || index != 0 || get_bus_count(type, dir) == 0) {
        return result::invalid_argument;
    }
    std::memset(bus, 0, sizeof(*bus));
    bus->media_type = type;
    bus->direction = dir;
    bus->bus_type = bus_type::main;
    bus->flags = bus_flag::default_active;
    if (type == media::event) {
        bus->channel_count = midi_channels;
        copy_to_utf16(event_bus_name, bus->name, string128_units);
        return result::ok;
    }
    bus->channel_count = Vst3Plugin::max_channels;
    std::string name = dir == direction::input ? "Input" : "Output";
    // Hosts may ask before initialize, when only the fixed names are known. With an adapter, the
    // first pin group's name replaces them, provided the effect has a group in that direction.
    if (_plugin != nullptr) {
        DspInterface& dsp = _plugin->use_dsp();
        const bool input = dir == direction::input;
        if ((input ? dsp.get_nbr_in_groups() : dsp.get_nbr_out_groups()) > 0) {
            name = (input ? dsp.use_in_group(0) : dsp.use_out_group(0)).get_name();
        }
    }
    copy_to_utf16(name, bus->name, string128_units);
    return result::ok;
}

TResult Vst3Component::activate_bus(MediaType type, BusDirection dir, std::int32_t index,
                                    TBool /*state*/) {
    // The state is not recorded: the call only confirms that the bus exists, and switching a bus
    // off changes nothing here.
    return index == 0 && get_bus_count(type, dir) > 0 ? result::ok : result::invalid_argument;
}

// The counts and pointers are tested before element 0 is read, so zero buses or null arrays are
// refused without a read. One mono input with one stereo output is refused too; the host can then
// ask get_bus_arrangement for the stereo layout.
TResult Vst3Component::set_bus_arrangements(SpeakerArrangement* inputs, std::int32_t num_ins,
                                            SpeakerArrangement* outputs, std::int32_t num_outs) {
    // Stereo in, stereo out, or nothing: the buses stay stereo either way.
    const bool stereo = num_ins == 1 && num_outs == 1 && inputs != nullptr && outputs != nullptr &&
                        inputs[0] == speaker::stereo && outputs[0] == speaker::stereo;
    return stereo ? result::ok : result::no;
}

TResult Vst3Component::get_bus_arrangement(BusDirection dir, std::int32_t index,
                                           SpeakerArrangement* arrangement) {
    // With the media type fixed to audio, is_main_audio comes down to index == 0.
    if (arrangement == nullptr || !is_main_audio(media::audio, index) ||
        (dir != direction::input && dir != direction::output)) {
        return result::invalid_argument;
    }
    *arrangement = speaker::stereo;
    return result::ok;
}

// ---------------------------------------------------------------- processing

TResult Vst3Component::can_process_sample_size(std::int32_t symbolic_size) {
    return symbolic_size == sample_size::float32 ? result::ok : result::no;
}

TResult Vst3Component::setup_processing(ProcessSetup* setup) {
    if (_plugin == nullptr) {
        return result::not_initialized;
    }
    if (setup == nullptr || setup->symbolic_sample_size != sample_size::float32) {
        return result::invalid_argument;
    }
    try {
        const sys::RoundingModeGuard guard;
        // A rate the adapter refuses is reported as an invalid argument, unlike an exception,
        // which becomes internal_error.
        return _plugin->set_sample_rate(setup->sample_rate) ? result::ok : result::invalid_argument;
    } catch (...) {
        return result::internal_error;
    }
}

// Switching on and switching off both reset the adapter, so the state argument is not needed and a
// repeated call with the same state resets again.
TResult Vst3Component::set_active(TBool /*state*/) {
    if (_plugin == nullptr) {
        return result::not_initialized;
    }
    try {
        const sys::RoundingModeGuard guard;
        _plugin->reset();
    } catch (...) {
        return result::internal_error;
    }
    return result::ok;
}

TResult Vst3Component::process(ProcessData* data) {
    if (_plugin == nullptr) {
        return result::not_initialized;
    }
    // Only 32-bit blocks pass, in agreement with can_process_sample_size and setup_processing, so
    // the adapter need not handle 64-bit buffers.
    if (data == nullptr || data->symbolic_sample_size != sample_size::float32) {
        return result::invalid_argument;
    }
    try {
        const sys::RoundingModeGuard guard;
        _plugin->process(*data);
    } catch (...) {
        return result::internal_error;
    }
    return result::ok;
}

// ---------------------------------------------------------------- state

TResult Vst3Component::set_state(BStreamInterface* state) {
    if (_plugin == nullptr) {
        return result::not_initialized;
    }
    if (state == nullptr) {
        return result::invalid_argument;
    }
    try {
        const sys::RoundingModeGuard guard;
        // The limit is 1 << 20, that is 1,048,576 bytes. When read_all yields nothing, or the
        // adapter refuses the chunk, the answer is no and the handler below is not told of any
        // change.
        const auto bytes = read_all(*state, max_state_bytes);
        if (!bytes || !_plugin->set_state_chunk(bytes->data(), bytes->size())) {
            return result::no;
        }
    } catch (...) {
        return result::internal_error;
    }
    // The controller's values are the effect's: the host reads them again.
    if (_handler != nullptr) {
        _handler->restart_component(restart_flag::param_values_changed);
    }
    return result::ok;
}

TResult Vst3Component::get_state(BStreamInterface* state) {
    if (_plugin == nullptr) {
        return result::not_initialized;
    }
    if (state == nullptr) {
        return result::invalid_argument;
    }
    try {
        // A stream that does not take the whole chunk gives no, not internal_error, which is kept
        // for exceptions.
        return write_all(*state, _plugin->get_state_chunk()) ? result::ok : result::no;
    } catch (...) {
        return result::internal_error;
    }
}

// ---------------------------------------------------------------- parameters

std::int32_t Vst3Component::get_parameter_count() {
    return _plugin != nullptr ? _plugin->use_params().get_count() : 0;
}

TResult Vst3Component::get_parameter_info(std::int32_t index, ParameterInfo* info) {
    if (_plugin == nullptr) {
        return result::not_initialized;
    }
    if (info == nullptr) {
        return result::invalid_argument;
    }
    try {
        return _plugin->use_params().fill_info(index, *info) ? result::ok
                                                             : result::invalid_argument;
    } catch (...) {
        return result::internal_error;
    }
}

TResult Vst3Component::get_param_string_by_value(ParamId id, ParamValue normalized, Char16* text) {
    if (_plugin == nullptr) {
        return result::not_initialized;
    }
    if (text == nullptr) {
        return result::invalid_argument;
    }
    try {
        const auto shown = _plugin->use_params().to_text(id, normalized);
        if (!shown) {
            return result::invalid_argument;
        }
        // The interface passes no buffer length: the host's text must have room for
        // string128_units UTF-16 units.
        copy_to_utf16(*shown, text, string128_units);
        return result::ok;
    } catch (...) {
        return result::internal_error;
    }
}

TResult Vst3Component::get_param_value_by_string(ParamId id, Char16* text, ParamValue* normalized) {
    if (_plugin == nullptr) {
        return result::not_initialized;
    }
    if (text == nullptr || normalized == nullptr) {
        return result::invalid_argument;
    }
    try {
        const auto value =
            _plugin->use_params().from_text(id, utf16_to_utf8(text, string128_units));
        // Text that does not convert leaves *normalized untouched, so the host keeps the value it
        // had there.
        if (!value) {
            return result::no;
        }
        *normalized = *value;
        return result::ok;
    } catch (...) {
        return result::internal_error;
    }
}

// The return type has no room for a result code, so a missing adapter and an exception both give
// 0.0, which a host cannot tell from a real 0.0. plain_param_to_normalized follows the same rule.
ParamValue Vst3Component::normalized_param_to_plain(ParamId id, ParamValue normalized) {
    try {
        return _plugin != nullptr ? _plugin->use_params().to_plain(id, normalized) : 0.0;
    } catch (...) {
        return 0.0;
    }
}

ParamValue Vst3Component::plain_param_to_normalized(ParamId id, ParamValue plain) {
    try {
        return _plugin != nullptr ? _plugin->use_params().to_normalized(id, plain) : 0.0;
    } catch (...) {
        return 0.0;
    }
}

// This reads the adapter's current value. A value given to set_param_normalized does not show up
// here, since that call stores nothing.
ParamValue Vst3Component::get_param_normalized(ParamId id) {
    return _plugin != nullptr ? _plugin->get_normalized(id) : 0.0;
}

// The order matters: the new handler is referenced first, the adapter changes over while the old
// one is still held, and only then is the old one released. Null is accepted and detaches the
// handler. The same handler again returns early, so the count stays at one reference.
TResult Vst3Component::set_component_handler(ComponentHandlerInterface* handler) {
    if (handler == _handler) {
        return result::ok;
    }
    if (handler != nullptr) {
        handler->add_ref();
    }
    if (_plugin != nullptr) {
        _plugin->set_component_handler(handler); // ends open gestures on the old one
    }
    if (_handler != nullptr) {
        _handler->release();
    }
    _handler = handler;
    return result::ok;
}

// Gives null before initialize, for an effect without an editor object, for any view name but the
// editor's, and when building the view fails.
PlugViewInterface* Vst3Component::create_view(FIdString name) {
    if (_plugin == nullptr || _plugin->use_gui() == nullptr || name == nullptr ||
        std::strcmp(name, editor_view_name) != 0) {
        return nullptr;
    }
    try {
        // With the room reserved, push_back cannot throw. In the other order, a failed push_back
        // would leave a view that terminate could not reach and the host never received.
        _views.reserve(_views.size() + 1); // so that the view is listed once it exists
        // The component is passed twice: as the unknown object the view keeps a reference to, and
        // as the owner it reports its end to.
        auto* view = new Vst3View(*as_unknown(), *this, *_plugin, _platform);
        _views.push_back(view);
        return view;
    } catch (...) {
        return nullptr;
    }
}

// Only the address is compared, so the view's contents are not touched; a view that is not listed
// leaves the list as it is.
void Vst3Component::view_gone(Vst3View& view) {
    _views.erase(std::remove(_views.begin(), _views.end(), &view), _views.end());
}

// The id is computed from channel and controller alone, so the mapping can be asked for before
// initialize. Both ranges start at 0 and exclude their upper bound: channel midi_channels is the
// first one refused. On refusal *id is not written.
TResult Vst3Component::get_midi_controller_assignment(std::int32_t bus_index, std::int16_t channel,
                                                      CtrlNumber controller, ParamId* id) {
    if (id == nullptr || bus_index != 0 || channel < 0 || channel >= midi_channels ||
        controller < 0 || controller >= controller::count) {
        return result::no;
    }
    *id = Vst3ParamList::get_midi_id(channel, controller);
    return result::ok;
}

} // namespace plugkit::vst3
