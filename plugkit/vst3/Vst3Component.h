#pragma once

#include "plugkit/vst3/Vst3Interfaces.h"
#include "plugkit/vst3/Vst3RefCount.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plugkit {

class Vst3Plugin;

namespace vst3 {

class Vst3View;
struct ViewPlatformRecipe;

// What a view tells the component that made it.
class Vst3ViewOwnerInterface {
public:
    // The view is destroyed.
    virtual void view_gone(Vst3View& view) = 0;

protected:
    ~Vst3ViewOwnerInterface() = default;
};

// The object a VST 3 host creates: component, audio processor and edit controller in one, so
// that controller and processor share the effect's parameters directly. It checks and
// translates the host's calls, holds the host's objects, and leaves the work to the adapter
// (Vst3Plugin), which exists from initialize to terminate. No call lets an error through: a
// failure becomes a result code.
//
// Buses: one stereo audio input and output (the effect's pin groups) and one event input,
// through which the host's MIDI controllers reach the controller parameters (IMidiMapping).
//
// Threads: process on the audio thread; the rest on the host's user-interface thread.
class Vst3Component final : public ComponentInterface,
                            public AudioProcessorInterface,
                            public ProcessContextRequirementsInterface,
                            public EditControllerInterface,
                            public MidiMappingInterface,
                            public Vst3ViewOwnerInterface {
public:
    using MakePlugin = std::unique_ptr<Vst3Plugin> (*)();

    // make_plugin builds and initialises the adapter with its effect; it may throw.
    // platform: this platform's editor parts.
    Vst3Component(MakePlugin make_plugin, const ViewPlatformRecipe& platform);

    TResult query_interface(const char* interface_id, void** obj) override;
    std::uint32_t add_ref() override { return _refs.add(); }
    std::uint32_t release() override;

    // PluginBaseInterface (component and controller alike).
    TResult initialize(UnknownInterface* context) override;
    TResult terminate() override;

    // ComponentInterface
    TResult get_controller_class_id(char* cid) override;
    TResult set_io_mode(IoMode /*mode*/) override { return result::ok; }
    std::int32_t get_bus_count(MediaType type, BusDirection dir) override;
    TResult get_bus_info(MediaType type, BusDirection dir, std::int32_t index,
                         BusInfo* bus) override;
    TResult get_routing_info(RoutingInfo* /*in*/, RoutingInfo* /*out*/) override {
        return result::no;
    }
    TResult activate_bus(MediaType type, BusDirection dir, std::int32_t index,
                         TBool state) override;
    TResult set_active(TBool state) override;
    TResult set_state(BStreamInterface* state) override;
    TResult get_state(BStreamInterface* state) override;

    // AudioProcessorInterface
    TResult set_bus_arrangements(SpeakerArrangement* inputs, std::int32_t num_ins,
                                 SpeakerArrangement* outputs, std::int32_t num_outs) override;
    TResult get_bus_arrangement(BusDirection dir, std::int32_t index,
                                SpeakerArrangement* arrangement) override;
    TResult can_process_sample_size(std::int32_t symbolic_size) override;
    std::uint32_t get_latency_samples() override { return 0; }
    TResult setup_processing(ProcessSetup* setup) override;
    TResult set_processing(TBool /*state*/) override { return result::ok; }
    TResult process(ProcessData* data) override;
    // The effect sounds without input (cats, held loops): hosts must never stop calling it.
    std::uint32_t get_tail_samples() override { return 0xFFFFFFFF; }

    // ProcessContextRequirementsInterface
    std::uint32_t get_process_context_requirements() override { return context_need::tempo; }

    // EditControllerInterface
    // The component's state is already the effect's: the controller has nothing to follow.
    TResult set_component_state(BStreamInterface* /*state*/) override { return result::ok; }
    TResult set_controller_state(BStreamInterface* /*state*/) override { return result::ok; }
    TResult get_controller_state(BStreamInterface* /*state*/) override { return result::ok; }
    std::int32_t get_parameter_count() override;
    TResult get_parameter_info(std::int32_t index, ParameterInfo* info) override;
    TResult get_param_string_by_value(ParamId id, ParamValue normalized, Char16* text) override;
    TResult get_param_value_by_string(ParamId id, Char16* text, ParamValue* normalized) override;
    ParamValue normalized_param_to_plain(ParamId id, ParamValue normalized) override;
    ParamValue plain_param_to_normalized(ParamId id, ParamValue plain) override;
    ParamValue get_param_normalized(ParamId id) override;
    // The effect's values change only through the processor (or the editor): a host's
    // controller-side value is not the effect's.
    TResult set_param_normalized(ParamId /*id*/, ParamValue /*value*/) override {
        return result::ok;
    }
    TResult set_component_handler(ComponentHandlerInterface* handler) override;
    PlugViewInterface* create_view(FIdString name) override;

    // MidiMappingInterface: every controller of every channel of event bus 0.
    TResult get_midi_controller_assignment(std::int32_t bus_index, std::int16_t channel,
                                           CtrlNumber controller, ParamId* id) override;

    void view_gone(Vst3View& view) override;

private:
    ~Vst3Component();

    UnknownInterface* as_unknown() { return static_cast<ComponentInterface*>(this); }
    void drop_host_objects();

    RefCount _refs;
    MakePlugin _make_plugin;
    const ViewPlatformRecipe& _platform;
    std::vector<Vst3View*> _views; // alive, not owned (each holds a reference to this)
    std::unique_ptr<Vst3Plugin> _plugin;
    UnknownInterface* _context = nullptr;          // one reference held
    ComponentHandlerInterface* _handler = nullptr; // one reference held
};

} // namespace vst3
} // namespace plugkit
