#pragma once

#include "plugkit/jack/JackPlugin.h"
#include "plugkit/jack/JackPreferences.h"

#include <cstdint>
#include <string>

namespace plugkit {

// What both host services of the JACK application answer alike, for Interface
// (HostDspInterface or HostGuiInterface): the adapter's command path, its MIDI manager and the
// preference folder. A program from the effect or its editor is loaded without releasing its
// claims; there is no host to tell.
template <class Interface>
class JackHostServices : public Interface {
public:
    // plugin: not owned; outlives the services.
    explicit JackHostServices(JackPlugin& plugin) : _plugin(plugin) {}

    bool can_take(int index, std::int32_t priority) override {
        return _plugin.can_take(index, priority);
    }
    bool take(int index, std::int32_t priority) override { return _plugin.take(index, priority); }
    void release(int index, std::int32_t priority) override { _plugin.release(index, priority); }
    bool set_param_and_notify(int index, float value, std::int32_t priority) override {
        return _plugin.set_param_and_notify(index, value, priority);
    }
    void load_program(const ProgramSlot& program, std::int32_t priority) override {
        _plugin.load_program(program, priority, false, true);
    }
    // The application has one program and no bank: nothing to hand over.
    void send_bank(const BankManager& /*bank*/) override {}
    MidiMgr* use_midi_mgr() override { return _plugin.use_midi_mgr(); }
    std::string get_data_path() const override { return get_preference_folder(_plugin.use_dsp()); }

protected:
    JackPlugin& _plugin;
};

} // namespace plugkit
