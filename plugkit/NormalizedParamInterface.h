#pragma once

#include "plugkit/NotifierInterface.h"

#include <cstdint>

namespace plugkit {

class NotifiedInterface;

// One automatable parameter: a normalized value in [0, 1] that hosts, MIDI, programs and
// controls exchange, and a natural value in the parameter's own unit that the effect uses.
//
// Change protocol (whoever changes a parameter from outside the effect): store norm, set
// nat = conv_norm_to_nat(norm), call update(), then notify the notified object if any.
// See apply_normalized().
class NormalizedParamInterface : public NotifierInterface {
public:
    ~NormalizedParamInterface() override = default;

    // Stores the natural default, derives norm and norm_default, clears aux, stores level.
    virtual void init(double nat_default, std::int32_t level);
    // Copies the name into text: at most max_len characters including the terminating zero.
    virtual void get_name(char* text, int max_len) const = 0;
    virtual void get_unit(char* text, int max_len) const = 0;
    // Kinds that get_type answers.
    static constexpr std::int32_t type_continuous = 0;
    static constexpr std::int32_t type_integer = 1; // the natural value takes whole numbers only

    virtual std::int32_t get_type() const { return type_continuous; }
    virtual bool is_automatable() const { return true; }
    // Applies the stored value to the effect.
    virtual void update() {}
    virtual double get_nat() const { return nat; }
    virtual float get_aux(std::int32_t /*which*/) const { return aux; }
    virtual double conv_norm_to_nat(float norm_val) const = 0;
    virtual float conv_nat_to_norm(double nat_val) const = 0;
    virtual void conv_nat_to_str(char* text, int max_len, double nat_val) const = 0;
    // Parses a display text; sets ok only when the text was understood.
    virtual double conv_str_to_nat(const char* text, bool& ok) const = 0;

    // The change protocol for a normalized value coming from outside the effect. The value is
    // limited to [0, 1]; NaN becomes norm_default.
    void apply_normalized(float norm_val);

    NotifiedInterface* notified = nullptr;
    double nat = 0.0;
    float norm = 0.0f;
    std::int32_t level = -1;
    float aux = 0.0f;
    float norm_default = 0.0f;
};

// Bounded copy used by every parameter text operation: copies at most max_len characters,
// stopping after the terminating zero; text[max_len - 1] is always zero. Nothing happens
// when text is null or max_len is not positive.
void copy_text_bounded(char* text, int max_len, const char* source);

} // namespace plugkit
