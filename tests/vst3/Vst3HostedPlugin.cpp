/*
 * Drives one plug-in instance for the tests by calling its interfaces directly, as a host would.
 * The constructor asks the library's factory for a component, then finds the processor and the
 * controller that belong to it; later calls go to one of these three. start sets up and switches
 * on, process hands over one block at a time, and stop switches off in the reverse order. The
 * object holds one reference to each interface until its destructor gives them back, and the host
 * and handler objects passed to the plug-in are members, so they live as long.
 */
#include "tests/vst3/Vst3HostedPlugin.h"

#include "plugkit/vst3/Vst3Text.h"

#include <cstring>
#include <stdexcept>

namespace vst3test {

namespace {

// Looks at bus 0 only. A missing bus and a refused query both count as 0 channels, so a plug-in
// without audio input is no error.
int channels_of(ComponentInterface& component, BusDirection dir) {
    if (component.get_bus_count(media::audio, dir) < 1) {
        return 0;
    }
    BusInfo bus{};
    if (component.get_bus_info(media::audio, dir, 0, &bus) != result::ok) {
        return 0;
    }
    return bus.channel_count;
}

} // namespace

Vst3HostedPlugin::Vst3HostedPlugin(Vst3Library& library) {
    PluginFactoryInterface& factory = library.use_factory();
    const std::int32_t count = factory.count_classes();
    bool found = false;
    // Testing found in the loop condition stops at the first match, before the next class can
    // overwrite _class.
    for (std::int32_t i = 0; i < count && !found; ++i) {
        found = factory.get_class_info(i, &_class) == result::ok &&
                std::strcmp(_class.category, "Audio Module Class") == 0;
    }
    if (!found) {
        throw std::runtime_error("no audio module class");
    }
    void* obj = nullptr;
    if (factory.create_instance(_class.cid.data(), ComponentInterface::iid.data(), &obj) !=
            result::ok ||
        obj == nullptr) {
        throw std::runtime_error("the component cannot be created");
    }
    _component = static_cast<ComponentInterface*>(obj);
    // A constructor that throws never reaches the destructor, so each failure path has to give
    // back by hand what was obtained up to there.
    if (_component->initialize(&_host) != result::ok) {
        _component->release();
        throw std::runtime_error("the component does not initialise");
    }
    // The component is initialised by now, so this path needs terminate before release.
    if (_component->query_interface(AudioProcessorInterface::iid.data(), &obj) != result::ok) {
        _component->terminate();
        _component->release();
        throw std::runtime_error("the component has no audio processor");
    }
    _processor = static_cast<AudioProcessorInterface*>(obj);
    // The component itself is asked first. Only if it has no controller interface is the class it
    // names created; if that fails too, _controller stays null and use_controller must not be
    // called.
    if (_component->query_interface(EditControllerInterface::iid.data(), &obj) == result::ok) {
        _controller = static_cast<EditControllerInterface*>(obj);
    } else {
        Tuid controller_cid{};
        if (_component->get_controller_class_id(controller_cid.data()) == result::ok &&
            factory.create_instance(controller_cid.data(), EditControllerInterface::iid.data(),
                                    &obj) == result::ok) {
            _controller = static_cast<EditControllerInterface*>(obj);
            // Marks a controller with a life cycle of its own: initialised here, it needs its own
            // terminate in the destructor, while a component that is its own controller must be
            // terminated once only.
            _separate_controller = true;
            _controller->initialize(&_host);
        }
    }
    if (_controller != nullptr) {
        _controller->set_component_handler(&_handler);
        if (_separate_controller) {
            // A separate controller does not know the component's values, so they travel through a
            // stream, rewound between writing and reading.
            MemoryStream state;
            _component->get_state(&state);
            state.rewind();
            _controller->set_component_state(&state);
        }
    }
    // Cached once, so a later change of the bus arrangement does not show in the getters.
    _in_channels = channels_of(*_component, direction::input);
    _out_channels = channels_of(*_component, direction::output);
}

Vst3HostedPlugin::~Vst3HostedPlugin() {
    stop();
    if (_controller != nullptr) {
        // The handler is a member of this object, so the plug-in must let go of it before it is
        // destroyed.
        _controller->set_component_handler(nullptr);
        if (_separate_controller) {
            _controller->terminate();
        }
        _controller->release();
    }
    _processor->release();
    _component->terminate();
    _component->release();
}

TResult Vst3HostedPlugin::start(double rate, int max_block) {
    ProcessSetup setup{0, sample_size::float32, max_block, rate};
    // The answer does not stop the steps below: buses and processing are switched on even after a
    // refusal, so callers have to check it.
    const TResult answer = _processor->setup_processing(&setup);
    for (MediaType type : {media::audio, media::event}) {
        for (BusDirection dir : {direction::input, direction::output}) {
            for (std::int32_t i = 0; i < _component->get_bus_count(type, dir); ++i) {
                _component->activate_bus(type, dir, i, 1);
            }
        }
    }
    _component->set_active(1);
    _processor->set_processing(1);
    _started = true;
    return answer;
}

void Vst3HostedPlugin::stop() {
    // Makes a second call harmless, so the destructor may follow an explicit stop.
    if (!_started) {
        return;
    }
    _processor->set_processing(0);
    _component->set_active(0);
    _started = false;
}

TResult Vst3HostedPlugin::process(const std::vector<float*>& inputs,
                                  const std::vector<float*>& outputs, int frames,
                                  const BlockInput& extra) {
    return process(inputs.data(), static_cast<int>(inputs.size()), outputs.data(),
                   static_cast<int>(outputs.size()), frames, extra);
}

TResult Vst3HostedPlugin::process(float* const* inputs, int nbr_inputs, float* const* outputs,
                                  int nbr_outputs, int frames, const BlockInput& extra) {
    // Both bus records live on the stack and are valid only during the call.
    AudioBusBuffers in_bus{};
    in_bus.num_channels = nbr_inputs;
    in_bus.channel_buffers32 = const_cast<float**>(inputs);
    AudioBusBuffers out_bus{};
    out_bus.num_channels = nbr_outputs;
    out_bus.channel_buffers32 = const_cast<float**>(outputs);
    ProcessData data{};
    data.process_mode = 0;
    data.symbolic_sample_size = sample_size::float32;
    data.num_samples = frames;
    // Count and pointer agree on a missing bus: 0 inputs and 2 outputs give num_inputs 0 with null
    // inputs, and num_outputs 1.
    data.num_inputs = nbr_inputs > 0 ? 1 : 0;
    data.num_outputs = nbr_outputs > 0 ? 1 : 0;
    data.inputs = nbr_inputs > 0 ? &in_bus : nullptr;
    data.outputs = nbr_outputs > 0 ? &out_bus : nullptr;
    data.input_parameter_changes = extra.changes;
    data.output_parameter_changes = extra.out_changes;
    data.input_events = extra.events;
    data.output_events = extra.out_events;
    data.process_context = extra.context;
    return _processor->process(&data);
}

std::vector<std::uint8_t> Vst3HostedPlugin::get_state() {
    MemoryStream stream;
    // A failure gives an empty vector, which callers cannot tell from an empty state.
    if (_component->get_state(&stream) != result::ok) {
        return {};
    }
    return stream.get_bytes();
}

TResult Vst3HostedPlugin::set_state(const std::vector<std::uint8_t>& bytes) {
    MemoryStream stream(bytes);
    return _component->set_state(&stream);
}

std::vector<ParameterInfo> Vst3HostedPlugin::get_param_infos() {
    std::vector<ParameterInfo> infos;
    if (_controller == nullptr) {
        return infos;
    }
    const std::int32_t count = _controller->get_parameter_count();
    for (std::int32_t i = 0; i < count; ++i) {
        ParameterInfo info{};
        // Refused indexes are left out, so the list can be shorter than the count.
        if (_controller->get_parameter_info(i, &info) == result::ok) {
            infos.push_back(info);
        }
    }
    return infos;
}

std::optional<ParamId> Vst3HostedPlugin::find_param(const std::string& title) {
    // Reads the whole list on each call; the first exact title wins. The result is the parameter's
    // id, which can differ from its position in the list.
    for (const ParameterInfo& info : get_param_infos()) {
        if (utf16_to_utf8(info.title, string128_units) == title) {
            return info.id;
        }
    }
    return std::nullopt;
}

std::string Vst3HostedPlugin::value_to_text(ParamId id, ParamValue normalized) {
    String128 text{};
    // A missing controller and a refused value give the same text.
    if (_controller == nullptr ||
        _controller->get_param_string_by_value(id, normalized, text) != result::ok) {
        return "(none)";
    }
    return utf16_to_utf8(text, string128_units);
}

std::optional<ParamValue> Vst3HostedPlugin::text_to_value(ParamId id, const std::string& text) {
    String128 wide{};
    copy_to_utf16(text, wide, string128_units);
    ParamValue value = 0.0;
    if (_controller == nullptr ||
        _controller->get_param_value_by_string(id, wide, &value) != result::ok) {
        return std::nullopt;
    }
    return value;
}

} // namespace vst3test
