#pragma once

#include "plugkit/frontend/FrontEndCore.h"
#include "plugkit/frontend/FrontEndFormatInterface.h"
#include "plugkit/frontend/HostMidiStreams.h"
#include "plugkit/vst3/Vst3EditorHostInterface.h"
#include "plugkit/vst3/Vst3Gestures.h"
#include "plugkit/vst3/Vst3ParamList.h"
#include "plugkit/vst3/Vst3ParamPoints.h"
#include "plugkit/vst3/Vst3Records.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace plugkit {

namespace vst3 {
class ComponentHandlerInterface;
struct ViewPlatformRecipe;
} // namespace vst3

// The VST 3 adapter over the front-end core: turns a host's processing calls, parameter
// points, mapped MIDI controllers and state into calls on the core, and tells the host of the
// changes made inside the effect.
//
// - Every point of the block's parameter changes enters at its sample offset (the block is
//   split there): a point of an effect parameter through the command path at host-automation
//   priority, a point of a controller parameter as the MIDI message it stands for, into the
//   MIDI decoder (so CC, RPN, NRPN, learn and the control map work as with VST 2 MIDI).
// - MIDI echoes go to the host as LegacyMIDICCOut events when it hands an output event list.
// - A change made inside the effect is told to the host: from the editor (user-interface
//   thread) as a gesture on the component handler; from MIDI (audio thread) as a point of the
//   block's output parameter changes.
// - The host tempo comes from the process context when its tempo is flagged valid.
// - State is the current program's record, the bytes a VST 2 host gets for a preset chunk.
//
// Threads: process on the audio thread (never allocates, locks or makes a system call);
// everything else on the host's user-interface thread.
class Vst3Plugin final : public FrontEndFormatInterface, public vst3::Vst3EditorHostInterface {
public:
    static constexpr int max_channels = 2;

    // parts.dsp not null; parts.gui may be null (no editor). platform: this platform's editor
    // parts, needed with an editor.
    Vst3Plugin(FrontEndParts parts, const vst3::ViewPlatformRecipe* platform);
    ~Vst3Plugin() override;
    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    // Once, after the DSP object and the editor object have their host services: the core's
    // start with program 0 as the first program, and the parameter list.
    void init();

    // false, and nothing changed, for a rate that is not finite and positive.
    bool set_sample_rate(double rate);
    void reset();
    // One block (audio thread); data has been checked for null.
    void process(vst3::ProcessData& data);

    // The current program's record (name and the values the effect is using).
    std::vector<std::uint8_t> get_state_chunk();
    // Reads a record as a VST 2 preset chunk is read: false, and nothing changed, when it is
    // malformed; otherwise it becomes the current program and is loaded like a program change.
    bool set_state_chunk(const std::uint8_t* data, std::size_t size);

    // The host's component handler (not owned; the component holds its reference), or null.
    void set_component_handler(vst3::ComponentHandlerInterface* handler);

    FrontEndCore& use_core() { return _core; }
    DspInterface& use_dsp() { return _core.use_dsp(); }
    const vst3::Vst3ParamList& use_params() const { return *_params; }
    // The normalized value a parameter id has now (controller parameters: their last point).
    vst3::ParamValue get_normalized(vst3::ParamId id);
    // The module's bundle folder (.../Felinade.vst3), or empty when unknown.
    std::string get_bundle_path() const;

    // For the host services (audio thread): whether a valid host tempo has arrived, the last
    // one, and whether the host gave the buffers of the pins of this block.
    bool gives_tempo() const { return _gives_tempo.load(std::memory_order_relaxed); }
    double get_host_tempo() const { return _host_tempo; }
    bool is_audio_connected(bool input, int pin) const;

    // ------------------------------------------------------------ FrontEndFormatInterface
    void tell_host(int index, float value) override;
    void tempo_passed(float tempo) override;

    // ------------------------------------------------------------ Vst3EditorHostInterface
    GuiInterface* use_gui() override { return _core.use_gui(); }
    void editor_opening() override { _core.apply_editor_preferences(); }
    void editor_tick() override;
    void editor_closed() override;

private:
    Vst3Plugin(FrontEndParts&& parts, const vst3::ViewPlatformRecipe* platform, bool has_midi);
    void read_context(const vst3::ProcessContext* context);
    // Points the channel pointers at the block's buffers; false when the outputs are missing.
    bool take_buffers(vst3::ProcessData& data);
    void apply_point(const vst3::ParamPoint& point);
    void render(std::int32_t start, std::int32_t end);
    // The echoes waiting in the host MIDI output, into the block's output events at offset.
    void write_echoes(std::int32_t offset);
    bool is_audio_thread() const;

    // Declared before the core, which holds it as the host's MIDI component.
    HostMidiStreams _host_midi;
    FrontEndCore _core;
    std::unique_ptr<vst3::Vst3ParamList> _params;
    vst3::Vst3ParamPoints _points;
    std::vector<std::atomic<float>> _midi_values;
    vst3::Vst3Gestures _gestures;
    vst3::ComponentHandlerInterface* _handler = nullptr;

    std::array<float*, max_channels> _in{};
    std::array<float*, max_channels> _out{};
    std::array<float*, max_channels> _in_at{};
    std::array<float*, max_channels> _out_at{};
    bool _in_given = false;
    std::atomic<bool> _gives_tempo{false};
    double _host_tempo = 0.0;

    // The block being processed: its thread, its output lists and the offset reached.
    std::atomic<std::thread::id> _process_thread{};
    vst3::ParameterChangesInterface* _out_changes = nullptr;
    vst3::EventListInterface* _out_events = nullptr;
    std::int32_t _offset = 0;

    // The last host tempo for the editor, from the audio thread: stored, then flagged.
    std::atomic<float> _pending_tempo{0.0f};
    std::atomic<bool> _tempo_pending{false};
};

} // namespace plugkit
