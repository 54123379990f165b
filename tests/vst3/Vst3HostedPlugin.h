#pragma once

// One plug-in of a loaded VST 3 bundle, driven the way hosts drive one: the component and its
// audio processor, the controller (the component itself, or the controller class it names),
// set-up, activation, blocks of audio with parameter points, events and a process context,
// and state through memory streams.

#include "tests/vst3/Vst3HostObjects.h"
#include "tests/vst3/Vst3Library.h"

#include <optional>
#include <string>
#include <vector>

namespace vst3test {

// What one block brings besides audio; every pointer may be null.
struct BlockInput {
    ParamChanges* changes = nullptr;
    EventList* events = nullptr;
    ProcessContext* context = nullptr;
    ParamChanges* out_changes = nullptr;
    EventList* out_events = nullptr;
};

class Vst3HostedPlugin {
public:
    // Creates and initialises the library's first class of the "Audio Module Class"; throws
    // std::runtime_error when that fails.
    explicit Vst3HostedPlugin(Vst3Library& library);
    // Stops processing, deactivates and terminates when needed, then releases.
    ~Vst3HostedPlugin();
    Vst3HostedPlugin(const Vst3HostedPlugin&) = delete;
    Vst3HostedPlugin& operator=(const Vst3HostedPlugin&) = delete;

    ComponentInterface& use_component() { return *_component; }
    AudioProcessorInterface& use_processor() { return *_processor; }
    EditControllerInterface& use_controller() { return *_controller; }
    ComponentHandlerLog& use_handler() { return _handler; }
    const ClassInfo& get_class_info() const { return _class; }
    bool has_separate_controller() const { return _separate_controller; }

    // Audio channels of the first input and output bus.
    int get_in_channels() const { return _in_channels; }
    int get_out_channels() const { return _out_channels; }

    // setup_processing (32-bit, real time), then every bus active, set_active and
    // set_processing. The answer of setup_processing.
    TResult start(double rate, int max_block);
    // set_processing(false), set_active(false).
    void stop();

    // One block: inputs and outputs hold one pointer per channel (inputs may be empty: no
    // input bus given). Answers process's result.
    TResult process(const std::vector<float*>& inputs, const std::vector<float*>& outputs,
                    int frames, const BlockInput& extra = {});
    // The same without allocating: nbr_inputs and nbr_outputs channel pointers.
    TResult process(float* const* inputs, int nbr_inputs, float* const* outputs, int nbr_outputs,
                    int frames, const BlockInput& extra);

    std::vector<std::uint8_t> get_state();
    TResult set_state(const std::vector<std::uint8_t>& bytes);

    // The controller's parameter count, and the index of the parameter with this title.
    std::vector<ParameterInfo> get_param_infos();
    std::optional<ParamId> find_param(const std::string& title);
    std::string value_to_text(ParamId id, ParamValue normalized);
    std::optional<ParamValue> text_to_value(ParamId id, const std::string& text);

private:
    HostApplication _host;
    ComponentHandlerLog _handler;
    ClassInfo _class{};
    ComponentInterface* _component = nullptr;
    AudioProcessorInterface* _processor = nullptr;
    EditControllerInterface* _controller = nullptr;
    bool _separate_controller = false;
    bool _started = false;
    int _in_channels = 0;
    int _out_channels = 0;
};

} // namespace vst3test
