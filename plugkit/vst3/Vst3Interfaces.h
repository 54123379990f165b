/*
 * Declares the binary contract between host and plug-in. Both sides start from a reference-counted
 * root and reach an object's other interfaces through query_interface with the wanted class's iid.
 * The factory creates the component; buses, setup and activation come before process, which
 * receives parameter queues and event lists. The controller reports edits to the host's component
 * handler and creates the view, which talks back to the host through its frame. Slots are counted
 * from 0 below, and the root takes slots 0 to 2.
 */
#pragma once

// The VST 3 interfaces this plug-in implements or calls, as C++ abstract classes: an object's
// first member is its table of function pointers, and each class lists its methods in the
// table's slot order (an interface that extends another lists the parent's slots first). Only
// the order matters to the binary interface, so the methods carry this project's names.
// Every method takes the object first (the implicit this); on Windows x64 the stdcall
// convention of the interface is the one x64 convention. No overloads and no virtual
// destructors, which would disturb the slot order; objects free themselves in release.

#include "plugkit/vst3/Vst3Records.h"
#include "plugkit/vst3/Vst3Types.h"

#include <cstdint>

namespace plugkit::vst3 {

using FIdString = const char*;

// Root of the interfaces here. An object that implements several of them holds several tables, so
// a pointer to one must not be reinterpreted as another: query_interface hands out the matching
// address.
class UnknownInterface {
public:
    // The same id as COM's IUnknown. Each derived class hides it with its own iid; one that left
    // its own out would silently answer to its parent's.
    static constexpr Tuid iid = make_tuid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
    // interface_id: 16 bytes. On failure *obj is null and the answer result::no_interface.
    virtual TResult query_interface(const char* interface_id, void** obj) = 0;
    // The new reference count.
    virtual std::uint32_t add_ref() = 0;
    // Returns the count left. At zero the object has freed itself, so the pointer must not be used
    // afterwards.
    virtual std::uint32_t release() = 0;

protected:
    // Protected, so deleting through an interface pointer does not compile and release stays the
    // way to let go of an object.
    ~UnknownInterface() = default;
};

// Takes slots 3 and 4 for both components and controllers. A class deriving from
// ComponentInterface and EditControllerInterface contains this base twice: one override serves
// both tables, but a conversion to UnknownInterface must name the path it takes.
class PluginBaseInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
    // Comes before other use of the object; a context kept beyond the call needs its own
    // reference.
    virtual TResult initialize(UnknownInterface* context) = 0;
    // Undoes initialize and comes before the last release, so references to host objects are
    // dropped here.
    virtual TResult terminate() = 0;

protected:
    ~PluginBaseInterface() = default;
};

// Takes slots 3 to 6. The two extensions below append slot 7, then slots 8 and 9, so a newer
// factory still works for a host that knows just this part.
class PluginFactoryInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
    virtual TResult get_factory_info(FactoryInfo* info) = 0;
    virtual std::int32_t count_classes() = 0;
    virtual TResult get_class_info(std::int32_t index, ClassInfo* info) = 0;
    // Both ids are 16 raw bytes despite the string type: they may contain zeros and have no
    // terminator, so compare them by length, not with string functions. On success the caller owns
    // one reference to *obj.
    virtual TResult create_instance(FIdString cid, FIdString interface_id, void** obj) = 0;

protected:
    ~PluginFactoryInterface() = default;
};

class PluginFactory2Interface : public PluginFactoryInterface {
public:
    static constexpr Tuid iid = make_tuid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    virtual TResult get_class_info2(std::int32_t index, ClassInfo2* info) = 0;

protected:
    ~PluginFactory2Interface() = default;
};

class PluginFactory3Interface : public PluginFactory2Interface {
public:
    static constexpr Tuid iid = make_tuid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
    virtual TResult get_class_info_unicode(std::int32_t index, ClassInfoW* info) = 0;
    // The context arrives at factory level, apart from the one each component receives in
    // initialize.
    virtual TResult set_host_context(UnknownInterface* context) = 0;

protected:
    ~PluginFactory3Interface() = default;
};

// The stream through which state is saved and restored. A transfer may move fewer bytes than
// asked, so a reader should go by num_read and not by the result alone.
class BStreamInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
    // The count pointers may be null.
    virtual TResult read(void* buffer, std::int32_t num_bytes, std::int32_t* num_read) = 0;
    // The buffer is only a source here, although its type is not const.
    virtual TResult write(void* buffer, std::int32_t num_bytes, std::int32_t* num_written) = 0;
    // mode says whether pos counts from the start, the current position or the end; result
    // receives the new absolute position.
    virtual TResult seek(std::int64_t pos, std::int32_t mode, std::int64_t* result) = 0;
    virtual TResult tell(std::int64_t* pos) = 0;

protected:
    ~BStreamInterface() = default;
};

// The processing half of a plug-in, in slots 5 to 13 after the base's two. Audio itself goes
// through AudioProcessorInterface, which is a separate table on the same object.
class ComponentInterface : public PluginBaseInterface {
public:
    static constexpr Tuid iid = make_tuid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    // cid is an output of 16 bytes, with no room for a terminator.
    virtual TResult get_controller_class_id(char* cid) = 0;
    virtual TResult set_io_mode(IoMode mode) = 0;
    virtual std::int32_t get_bus_count(MediaType type, BusDirection dir) = 0;
    virtual TResult get_bus_info(MediaType type, BusDirection dir, std::int32_t index,
                                 BusInfo* bus) = 0;
    virtual TResult get_routing_info(RoutingInfo* in, RoutingInfo* out) = 0;
    virtual TResult activate_bus(MediaType type, BusDirection dir, std::int32_t index,
                                 TBool state) = 0;
    // Switching on follows setup_processing, which makes this the place to allocate what process
    // will need.
    virtual TResult set_active(TBool state) = 0;
    // Reads back what get_state wrote, possibly from an older session, so the data must be checked
    // as it is read.
    virtual TResult set_state(BStreamInterface* state) = 0;
    virtual TResult get_state(BStreamInterface* state) = 0;

protected:
    ~ComponentInterface() = default;
};

// Derives from the root and not from ComponentInterface, so a host gets it by querying the
// component.
class AudioProcessorInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    // One arrangement per bus: the arrays hold num_ins and num_outs entries.
    virtual TResult set_bus_arrangements(SpeakerArrangement* inputs, std::int32_t num_ins,
                                         SpeakerArrangement* outputs, std::int32_t num_outs) = 0;
    virtual TResult get_bus_arrangement(BusDirection dir, std::int32_t index,
                                        SpeakerArrangement* arrangement) = 0;
    virtual TResult can_process_sample_size(std::int32_t symbolic_size) = 0;
    virtual std::uint32_t get_latency_samples() = 0;
    // Called while the component is inactive; sample rate and largest block stay fixed until the
    // next call.
    virtual TResult setup_processing(ProcessSetup* setup) = 0;
    virtual TResult set_processing(TBool state) = 0;
    // Runs on the host's audio thread, so it must not block or allocate. A block may carry no
    // samples and serve just to deliver parameter changes.
    virtual TResult process(ProcessData* data) = 0;
    virtual std::uint32_t get_tail_samples() = 0;

protected:
    ~AudioProcessorInterface() = default;
};

// Lets the host fill in just the parts of the process context that the returned bit mask asks for.
class ProcessContextRequirementsInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
    virtual std::uint32_t get_process_context_requirements() = 0;

protected:
    ~ProcessContextRequirementsInterface() = default;
};

// The points of one parameter within one block, in order of sample offset, with normalized values.
class ParamValueQueueInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
    virtual ParamId get_parameter_id() = 0;
    virtual std::int32_t get_point_count() = 0;
    virtual TResult get_point(std::int32_t index, std::int32_t* sample_offset,
                              ParamValue* value) = 0;
    // index receives the place the new point took in the queue.
    virtual TResult add_point(std::int32_t sample_offset, ParamValue value,
                              std::int32_t* index) = 0;

protected:
    ~ParamValueQueueInterface() = default;
};

// One queue per changed parameter. The queues belong to this list: they are valid during the
// process call and the caller does not release them.
class ParameterChangesInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
    virtual std::int32_t get_parameter_count() = 0;
    virtual ParamValueQueueInterface* get_parameter_data(std::int32_t index) = 0;
    // The id goes by address here, not by value as in the handler and controller methods; passing
    // it by value would break the call.
    virtual ParamValueQueueInterface* add_parameter_data(const ParamId* id,
                                                         std::int32_t* index) = 0;

protected:
    ~ParameterChangesInterface() = default;
};

class EventListInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
    virtual std::int32_t get_event_count() = 0;
    virtual TResult get_event(std::int32_t index, Event* event) = 0;
    virtual TResult add_event(Event* event) = 0;

protected:
    ~EventListInterface() = default;
};

// Implemented by the host. begin_edit and end_edit bracket the perform_edit calls of one gesture,
// which lets the host record a drag as one change.
class ComponentHandlerInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
    virtual TResult begin_edit(ParamId id) = 0;
    virtual TResult perform_edit(ParamId id, ParamValue normalized) = 0;
    virtual TResult end_edit(ParamId id) = 0;
    // flags combines bits that say what changed, so several changes can go in one call.
    virtual TResult restart_component(std::int32_t flags) = 0;

protected:
    ~ComponentHandlerInterface() = default;
};

// Declared ahead because create_view returns a pointer to it.
class PlugViewInterface;

// The parameter and editor half. Values cross it normalized to 0..1, except for the two
// conversions to and from plain units.
class EditControllerInterface : public PluginBaseInterface {
public:
    static constexpr Tuid iid = make_tuid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
    // Receives the state the component wrote, so the controller can follow it; the next two
    // methods carry the controller's own, separate state.
    virtual TResult set_component_state(BStreamInterface* state) = 0;
    virtual TResult set_controller_state(BStreamInterface* state) = 0;
    virtual TResult get_controller_state(BStreamInterface* state) = 0;
    virtual std::int32_t get_parameter_count() = 0;
    virtual TResult get_parameter_info(std::int32_t index, ParameterInfo* info) = 0;
    // text has room for 128 UTF-16 units, terminator included.
    virtual TResult get_param_string_by_value(ParamId id, ParamValue normalized, Char16* text) = 0;
    virtual TResult get_param_value_by_string(ParamId id, Char16* text, ParamValue* normalized) = 0;
    virtual ParamValue normalized_param_to_plain(ParamId id, ParamValue normalized) = 0;
    virtual ParamValue plain_param_to_normalized(ParamId id, ParamValue plain) = 0;
    virtual ParamValue get_param_normalized(ParamId id) = 0;
    // Brings the controller in line with the host's value; it must not be reported back as an
    // edit, or the two would echo each other.
    virtual TResult set_param_normalized(ParamId id, ParamValue value) = 0;
    virtual TResult set_component_handler(ComponentHandlerInterface* handler) = 0;
    // The caller owns the returned view's reference; null means there is no such view.
    virtual PlugViewInterface* create_view(FIdString name) = 0;

protected:
    ~EditControllerInterface() = default;
};

// Asked by the host to learn which parameter stands for a MIDI controller, as controllers do not
// arrive as raw MIDI.
class MidiMappingInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
    // result::ok and the parameter when mapped, else result::no.
    virtual TResult get_midi_controller_assignment(std::int32_t bus_index, std::int16_t channel,
                                                   CtrlNumber controller, ParamId* id) = 0;

protected:
    ~MidiMappingInterface() = default;
};

class HostApplicationInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
    virtual TResult get_name(Char16* name) = 0;
    // As in the factory, both ids are 16 raw bytes, here without const.
    virtual TResult create_instance(char* cid, char* interface_id, void** obj) = 0;

protected:
    ~HostApplicationInterface() = default;
};

// The view and its frame name each other, so one has to be declared first.
class PlugFrameInterface;

class PlugViewInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
    virtual TResult is_platform_type_supported(FIdString type) = 0;
    // type tells what kind of native window handle parent is. The handle is valid until removed.
    virtual TResult attached(void* parent, FIdString type) = 0;
    virtual TResult removed() = 0;
    virtual TResult on_wheel(float distance) = 0;
    virtual TResult on_key_down(Char16 key, std::int16_t key_code, std::int16_t modifiers) = 0;
    virtual TResult on_key_up(Char16 key, std::int16_t key_code, std::int16_t modifiers) = 0;
    virtual TResult get_size(ViewRect* size) = 0;
    virtual TResult on_size(ViewRect* new_size) = 0;
    virtual TResult on_focus(TBool state) = 0;
    virtual TResult set_frame(PlugFrameInterface* frame) = 0;
    virtual TResult can_resize() = 0;
    // Adjusts rect in place to a size the view accepts.
    virtual TResult check_size_constraint(ViewRect* rect) = 0;

protected:
    ~PlugViewInterface() = default;
};

// The host's side of the view. The host may call on_size before resize_view returns, so the view
// must cope with being re-entered.
class PlugFrameInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
    virtual TResult resize_view(PlugViewInterface* view, ViewRect* new_size) = 0;

protected:
    ~PlugFrameInterface() = default;
};

// factor is 1 at normal size and, for example, 1.5 at 150 percent.
class PlugViewContentScaleSupportInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
    virtual TResult set_content_scale_factor(float factor) = 0;

protected:
    ~PlugViewContentScaleSupportInterface() = default;
};

// The Linux host's run loop and the plug-in's handlers it calls on the user-interface thread.
class EventHandlerInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
    virtual void on_fd_is_set(int fd) = 0;

protected:
    ~EventHandlerInterface() = default;
};

class TimerHandlerInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
    virtual void on_timer() = 0;

protected:
    ~TimerHandlerInterface() = default;
};

// The handler pointer is the key of a registration: unregister with the same pointer, and before
// the handler is destroyed.
class RunLoopInterface : public UnknownInterface {
public:
    static constexpr Tuid iid = make_tuid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
    virtual TResult register_event_handler(EventHandlerInterface* handler, int fd) = 0;
    virtual TResult unregister_event_handler(EventHandlerInterface* handler) = 0;
    virtual TResult register_timer(TimerHandlerInterface* handler, std::uint64_t milliseconds) = 0;
    virtual TResult unregister_timer(TimerHandlerInterface* handler) = 0;

protected:
    ~RunLoopInterface() = default;
};

// Interfaces hosts ask for that this plug-in answers with result::no_interface; named so that
// tests can ask for them.
namespace other_iid {
inline constexpr Tuid connection_point = make_tuid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
inline constexpr Tuid unit_info = make_tuid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
inline constexpr Tuid parameter_finder = make_tuid(0x0F618302, 0x215D4587, 0xA512073C, 0x77B9D383);
inline constexpr Tuid edit_controller2 = make_tuid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
} // namespace other_iid

} // namespace plugkit::vst3
