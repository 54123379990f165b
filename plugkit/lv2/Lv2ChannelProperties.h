#pragma once

#include <lv2/atom/atom.h>

#include <array>
#include <cstddef>

namespace plugkit {

// The properties of the editor channel between the LV2 UI and the plug-in, in the plug-in's
// own namespace ("<plugin URI>#<name>"). The UI sends patch:Set messages of the writable ones
// to the control input; the plug-in reports the readable ones as patch:Put messages (a body of
// one property) on its notify output. The bundle's description declares every one
// (patch:writable / patch:readable).
//
// The reports are not patch:Set: a host that reads the notify port (Ardour 7.3) takes every
// patch:Set there for a change of a property it may write and warns about any other.
enum class Lv2ChannelKey : std::size_t {
    midi_control,       // r  Bool: the plug-in has MIDI control (the menus are offered)
    learn_target,       // rw Int: the parameter waiting for a controller, -1 for none
    learned,            // r  Long: the last binding learned, target << 32 | key
    bound_keys,         // r  String: per parameter the lowest key bound to it, -1 for none,
                        //    in decimal, separated by blanks
    forget,             // w  Int: removes every binding of that parameter
    forget_all,         // w  Bool: removes every binding
    nrpn_compatibility, // rw Bool
    autobind_mode,      // rw Bool
    save_configuration, // w  Bool: saves the configuration to the default file
    config_file,        // rw Path: the file "Load Configuration..." proposes; set: loads it
    midi_inputs,        // r  String: the MIDI input ports' names, one per line
    midi_outputs,       // r  String: the output ports' names, one per line
    midi_input,         // rw Int: the chosen input port, -1 for none
    midi_output,        // rw Int: the chosen output port, -1 for none
    status,             // r  String: a line for the status line
    count
};

struct Lv2ChannelProperty {
    const char* name;
    const char* range; // the value's atom type
    bool readable;
    bool writable;
    const char* label;
};

inline constexpr std::array<Lv2ChannelProperty, static_cast<std::size_t>(Lv2ChannelKey::count)>
    lv2_channel_properties{{
        {"midiControl", LV2_ATOM__Bool, true, false, "MIDI control"},
        {"learnTarget", LV2_ATOM__Int, true, true, "MIDI learn target"},
        {"learned", LV2_ATOM__Long, true, false, "Last controller learned"},
        {"boundKeys", LV2_ATOM__String, true, false, "Controllers bound"},
        {"forget", LV2_ATOM__Int, false, true, "Forget a parameter's controller"},
        {"forgetAll", LV2_ATOM__Bool, false, true, "Forget all controllers"},
        {"nrpnCompatibility", LV2_ATOM__Bool, true, true, "NRPN Compatibility"},
        {"autobindMode", LV2_ATOM__Bool, true, true, "Autobind Mode"},
        {"saveConfiguration", LV2_ATOM__Bool, false, true, "Save Configuration"},
        {"configFile", LV2_ATOM__Path, true, true, "Configuration file"},
        {"midiInputs", LV2_ATOM__String, true, false, "MIDI inputs"},
        {"midiOutputs", LV2_ATOM__String, true, false, "MIDI outputs"},
        {"midiInput", LV2_ATOM__Int, true, true, "MIDI Input"},
        {"midiOutput", LV2_ATOM__Int, true, true, "MIDI Output"},
        {"status", LV2_ATOM__String, true, false, "Status"},
    }};

} // namespace plugkit
