#pragma once

#include "plugkit/NormalizedParamInterface.h"

namespace plugkit {
class TempoHolder;
}

namespace felinade {

// "Tempo", 60 to 240 beats per minute, default 120 (normalized 1/3). Shares its value with the
// effect through the tempo holder, and follows the host's tempo when the host gives one.
class ParamTempo : public plugkit::NormalizedParamInterface {
public:
    static constexpr double min_bpm = 60.0;
    static constexpr double max_bpm = 240.0;
    static constexpr double default_bpm = 120.0;

    // Tempo is initialised by the form that takes the holder.
    void init(double /*nat_default*/, std::int32_t /*level*/) override {}
    void init(double nat_default, std::int32_t level, plugkit::TempoHolder* holder);

    void get_name(char* text, int max_len) const override;
    void get_unit(char* text, int max_len) const override;
    // With the host-tempo flag set, a value set from outside is replaced by the holder's
    // (host) tempo; without it, the parameter's own value is written into the holder.
    void update() override;
    double conv_norm_to_nat(float norm_val) const override;
    float conv_nat_to_norm(double nat_val) const override;
    void conv_nat_to_str(char* text, int max_len, double nat_val) const override;
    // A number, limited to [60, 240].
    double conv_str_to_nat(const char* text, bool& ok) const override;

    // Set on reset (dispatcher) and on each host tempo (audio thread).
    void set_host_tempo_flag(bool flag) { _host_tempo.store(flag); }
    // The holder takes the host tempo (beats per minute), then update runs (audio thread).
    void set_host_tempo(float tempo);

private:
    plugkit::TempoHolder* _holder = nullptr;
    basic::RelaxedAtomic<bool> _host_tempo{false};
};

} // namespace felinade
