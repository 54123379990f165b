#pragma once

#include "plugkit/commands/ClaimedCmdPath.h"
#include "plugkit/commands/ParamReorder.h"
#include "plugkit/programs/BankManager.h"
#include "plugkit/vst2/SpinLock.h"
#include "plugkit/vst3/Vst3ParamList.h"
#include "plugkit/vst3/Vst3ParamPoints.h"
#include "plugkit/vst3/Vst3Records.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace plugkit {

class DspInterface;
class MidiReceiverInterface;

// The VST 3 adapter: turns a host's processing calls, parameter points and state into calls
// on the framework (DSP object, one program) and implements the parameter command path with
// the priorities of every format.
//
// - Parameter points enter the command path at host-automation priority at their sample
//   offset: the block is split there.
// - The host tempo comes from the process context when its tempo is flagged valid.
// - State is the current program's record, the bytes a VST 2 host gets for a preset chunk.
//
// Threads: process on the audio thread (never allocates or locks; the program lock is only
// try-locked there); everything else on the host's user-interface thread.
class Vst3Plugin : public ClaimedCmdPath {
public:
    static constexpr int max_channels = 2;

    // dsp: owned. midi_receiver: not owned, may be null. bank: copied; its program 0 is the
    // current program.
    Vst3Plugin(std::unique_ptr<DspInterface> dsp, MidiReceiverInterface* midi_receiver,
               const BankManager& bank);
    ~Vst3Plugin() override;
    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    // Once, after the DSP object has its host services: DSP init, settings autoload, DSP
    // restore, the load of program 0, and the parameter list.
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

    const vst3::Vst3ParamList& use_params() const { return *_params; }
    DspInterface& use_dsp() { return *_dsp; }
    ParamReorder& use_param_reorder() { return _reorder; }
    // The normalized value a parameter id has now (controller parameters: their last point).
    vst3::ParamValue get_normalized(vst3::ParamId id) const;

    // For the host services (audio thread): whether a valid host tempo has arrived, the last
    // one, and whether the host gave the buffers of the pins of this block.
    bool gives_tempo() const { return _gives_tempo.load(std::memory_order_relaxed); }
    double get_host_tempo() const { return _host_tempo; }
    bool is_audio_connected(bool input, int pin) const;

    // ------------------------------------------------------------ command path
    bool set_param(int index, float value, std::int32_t prio) override;
    std::int32_t notify_host(int index, float value) override;
    void load_program(const ProgramSlot& program, std::int32_t prio, bool release_after,
                      bool tell_host) override;

private:
    bool is_param_index(int index) const { return index >= 0 && index < _nbr_param; }
    void read_context(const vst3::ProcessContext* context);
    // Points the channel pointers at the block's buffers; false when the outputs are missing.
    bool take_buffers(vst3::ProcessData& data);
    void apply_point(const vst3::ParamPoint& point);
    void render(std::int32_t start, std::int32_t end);
    void mirror_into_current_program(int index, float value);
    void refresh_current_program();

    std::unique_ptr<DspInterface> _dsp;
    MidiReceiverInterface* _midi_receiver;
    int _nbr_param;
    bool _hide_params;

    SpinLock _program_lock;
    BankManager _bank;
    ParamReorder _reorder;
    std::unique_ptr<vst3::Vst3ParamList> _params;
    vst3::Vst3ParamPoints _points;
    std::vector<std::atomic<float>> _midi_values;

    std::array<float*, max_channels> _in{};
    std::array<float*, max_channels> _out{};
    std::array<float*, max_channels> _in_at{};
    std::array<float*, max_channels> _out_at{};
    bool _in_given = false;
    std::atomic<bool> _gives_tempo{false};
    double _host_tempo = 0.0;
    float _last_host_tempo = 0.0f;
};

} // namespace plugkit
