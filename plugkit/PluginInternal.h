#pragma once

#include "plugkit/DspInterface.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace plugkit {

class MidiModParam;
class NormalizedParamInterface;

// The tempo shared by the tempo parameter and the effect, in beats per minute.
// Written and read on the audio thread and by parameter changes; atomic so that a change
// from the host's thread never tears the value.
class TempoHolder {
public:
    double get() const { return _tempo.load(std::memory_order_relaxed); }
    void set(double tempo) { _tempo.store(tempo, std::memory_order_relaxed); }
    // A kind tag kept with the tempo (always 2); nothing in this system reads it.
    std::int32_t get_kind() const { return _kind; }

private:
    std::int32_t _kind = 2;
    std::atomic<double> _tempo{120.0};
};

// The framework's parameter registry, a base of every DSP object. Registration order is the
// internal parameter index.
class PluginInternal : public virtual DspInterface {
public:
    void exit() override;
    void get_param_values_generic(ProgramSlot& program) const override;
    int get_nbr_param() const override { return _nbr_param; }
    NormalizedParamInterface* use_param(int index) override;

protected:
    void add_param(std::shared_ptr<NormalizedParamInterface> param);
    TempoHolder& use_tempo_holder() { return _tempo_holder; }

private:
    std::vector<std::shared_ptr<NormalizedParamInterface>> _params;
    // One entry per parameter; null for a parameter that is not MIDI-modulated (all of them).
    std::vector<MidiModParam*> _midi_mod_views;
    int _nbr_param = 0;
    TempoHolder _tempo_holder;
};

} // namespace plugkit
