#pragma once

#include <string>

namespace plugkit {

class DspInterface;

// Who makes the plug-in and what it is called, as the effect answers its information keys
// "manufacturer" and "plugin_name". The one source of the names that hosts, the preference
// store, window managers and MIDI device lists see; the framework and the toolkit receive
// them from here and name no product themselves.
struct ProductIdentity {
    std::string maker;   // "Quarnix": vendor text, root of the preference keys
    std::string product; // "Felinade": the plug-in's name, its MIDI client's name

    static ProductIdentity of(const DspInterface& dsp);

    // Key path of the plug-in's own preferences below the maker's, e.g. "Quarnix/Felinade".
    std::string get_preference_path() const { return maker + "/" + product; }
    // Window class of the editor windows (a number unique to the module is appended).
    std::string get_window_class_prefix() const { return maker + "AudioPlugin"; }
    std::string get_window_title() const { return maker + " Audio Plug-in"; }
    std::string get_midi_in_port_name() const { return product + " MIDI In"; }
    std::string get_midi_out_port_name() const { return product + " MIDI Out"; }
};

} // namespace plugkit
