/*
 * Gives tests an effect whose whole state they can read and set through public fields. The
 * constructor turns each ParamDef into an initialised parameter, registers it with the base class
 * and keeps a plain pointer at the same position in params, so a parameter's index is its place in
 * the definition list. Program loads go through each parameter's change protocol, which ends in a
 * counted update, while most other calls just store a value or raise a counter. Audio is the input
 * times gain. Derived test classes override single methods and call back into these to keep the
 * records going.
 */
#pragma once

// A small DSP object for framework tests: six linear parameters named like the effect's,
// configurable information keys, and a record of the calls the framework makes.

#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/PinGroup.h"
#include "plugkit/PluginInternal.h"
#include "plugkit/programs/ProgramSlot.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

// Natural value = norm × range; a whole-number parameter rounds it.
class LinearParam : public plugkit::NormalizedParamInterface {
public:
    // The range divides in conv_nat_to_norm, so it must not be zero. With a range of 240, norm 0.5
    // is 120 and 120 is norm 0.5 again.
    LinearParam(std::string name, double range, std::int32_t type)
        : _name(std::move(name)), _range(range), _type(type) {}

    void get_name(char* text, int max_len) const override {
        plugkit::copy_text_bounded(text, max_len, _name.c_str());
    }
    void get_unit(char* text, int max_len) const override {
        plugkit::copy_text_bounded(text, max_len, "u");
    }
    std::int32_t get_type() const override { return _type; }
    // Runs as a step of apply_normalized, so the count tells a test how many changes were really
    // applied.
    void update() override { ++updates; }
    double conv_norm_to_nat(float n) const override { return n * _range; }
    float conv_nat_to_norm(double v) const override { return static_cast<float>(v / _range); }
    void conv_nat_to_str(char* text, int max_len, double v) const override {
        char buf[64];
        // Formats with two decimals, so 2.5 reads "2.50"; the bounded copy then cuts the text to
        // the caller's length.
        std::snprintf(buf, sizeof(buf), "%.2f", v);
        plugkit::copy_text_bounded(text, max_len, buf);
    }
    // Reads a plain number; anything else is not understood.
    double conv_str_to_nat(const char* text, bool& ok) const override {
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        // Something must have been read and nothing may be left over: "12" is accepted, "12x"
        // stops at the x and "abc" never starts. The number read so far is returned even when ok
        // is false, so callers must look at ok first.
        ok = end != text && *end == '\0';
        return v;
    }

    int updates = 0;

private:
    std::string _name;
    double _range;
    std::int32_t _type;
};

// The default is in natural units, not normalized: 120 with a range of 240 starts the parameter at
// norm 0.5.
struct ParamDef {
    std::string name;
    double range;
    std::int32_t type;
    std::int32_t level;
    double nat_default;
};

// Tests address parameters by position, for example 1 for "Bof", so reordering or inserting
// entries changes what they check.
inline std::vector<ParamDef> effect_like_params() {
    return {{"Tempo", 240.0, 0, 0, 120.0}, {"Bof", 1.0, 0, 2, 0.5},
            {"Gauloises", 1.0, 0, 2, 0.5}, {"Nuclear Power", 1.0, 1, 2, 0.0},
            {"Oignons", 1.0, 0, 2, 0.25},  {"Vin Rouge", 1.0, 0, 2, 0.5}};
}

class StandInDsp : public plugkit::PluginInternal {
public:
    // The argument is moved into _defs first, so the loop has to read _defs and not defs.
    explicit StandInDsp(std::vector<ParamDef> defs = effect_like_params())
        : _defs(std::move(defs)), _in(2), _out(2) {
        // The parameters exist from construction: the adapter's constructor asks for them.
        for (const auto& def : _defs) {
            auto param = std::make_shared<LinearParam>(def.name, def.range, def.type);
            param->init(def.nat_default, def.level);
            // This is a plain pointer that owns nothing; it is usable only while the shared
            // pointer given to add_param is kept.
            params.push_back(param.get());
            add_param(param);
        }
        _in.set_name("Input");
        _in.set_pin_name(0, "In L");
        _in.set_pin_name(1, "In R");
        _out.set_name("Output");
        _out.set_pin_name(0, "Out L");
        _out.set_pin_name(1, "Out R");
        // The manufacturer and plugin name also show up in the settings path that the editor
        // channel test expects, so changing them here breaks that test.
        info_string["plugin_name"] = "Felinade";
        info_string["manufacturer"] = "Quarnix";
        info_string["plugin_category"] = "effect";
        info_double["plugin_version"] = 1.12;
    }

    std::int32_t init() override {
        ++init_calls;
        return 0;
    }
    void restore() override { ++restore_calls; }
    plugkit::HostDspInterface* get_host() const override { return host; }
    void set_host(plugkit::HostDspInterface* h) override { host = h; }
    plugkit::GuiInterface* get_gui() const override { return nullptr; }
    void set_gui(plugkit::GuiInterface*) override {}
    const plugkit::SettingMgr* use_setting_mgr() const override { return nullptr; }
    plugkit::SettingMgr* use_setting_mgr() override { return nullptr; }
    int get_nbr_in_groups() const override { return 1; }
    plugkit::PinGroup& use_in_group(int) override { return _in; }
    int get_nbr_out_groups() const override { return 1; }
    plugkit::PinGroup& use_out_group(int) override { return _out; }
    void set_sample_freq(float rate) override { sample_freq = rate; }
    void set_program_name(const std::string& name) override { program_name = name; }
    std::string get_program_name() const override { return program_name; }
    void set_extra_param(int, float) override {}
    void process_bank_change(basic::LockFreeBuffer<plugkit::BankManager>&) override {
        ++bank_changes;
    }
    // An unknown key reads as 0.0, so a flag nobody set counts as off. The lookup uses find
    // because operator[] would insert the key and cannot be used in a const method.
    double get_info_double(const std::string& key) const override {
        const auto it = info_double.find(key);
        return it != info_double.end() ? it->second : 0.0;
    }
    std::string get_info_string(const std::string& key) const override {
        const auto it = info_string.find(key);
        return it != info_string.end() ? it->second : std::string();
    }
    void reset() override { ++resets; }
    void set_host_tempo(float tempo) override {
        ++tempo_calls;
        last_tempo = tempo;
    }
    void gui_closed() override {}
    plugkit::BkgInterface* use_bkg_job() override { return nullptr; }
    basic::SerializableInterface* use_chunk_serializer() override { return serializer; }
    void set_param_values(const plugkit::ProgramSlot& program) override {
        const auto& values = program.use_values();
        // Stops at the shorter of the two lists, so two values leave parameters 2 to 5 alone and
        // surplus values are ignored.
        for (std::size_t i = 0; i < values.size() && i < params.size(); ++i) {
            // An equal value is skipped and its update count stays put; tests rely on this to see
            // which parameters a program really changed.
            if (values[i] != params[i]->norm) {
                params[i]->apply_normalized(values[i]);
            }
        }
    }
    void get_param_values(plugkit::ProgramSlot& program) const override {
        get_param_values_generic(program);
    }
    // Handles exactly two channels, so both arrays need two pointers with at least the given
    // number of frames.
    bool process_replacing(float** outputs, const float* const* inputs, int frames, bool) override {
        ++blocks;
        for (int c = 0; c < 2; ++c) {
            for (int i = 0; i < frames; ++i) {
                outputs[c][i] = inputs[c][i] * gain;
            }
        }
        return false;
    }
    bool process_adding(float** outputs, const float* const* inputs, int frames, bool) override {
        ++blocks;
        for (int c = 0; c < 2; ++c) {
            for (int i = 0; i < frames; ++i) {
                // Adds to what the output already holds: 1.0 with an input of 0.25 and a gain of 2
                // gives 1.5.
                outputs[c][i] += inputs[c][i] * gain;
            }
        }
        return false;
    }

    std::vector<LinearParam*> params;
    std::map<std::string, double> info_double;
    std::map<std::string, std::string> info_string;
    plugkit::HostDspInterface* host = nullptr;
    basic::SerializableInterface* serializer = nullptr;
    std::string program_name = "Default";
    float sample_freq = 0.0f;
    float last_tempo = 0.0f;
    float gain = 2.0f;
    int init_calls = 0;
    int restore_calls = 0;
    int resets = 0;
    int tempo_calls = 0;
    int bank_changes = 0;
    int blocks = 0;

private:
    std::vector<ParamDef> _defs;
    plugkit::PinGroup _in;
    plugkit::PinGroup _out;
};

} // namespace test_support
