#pragma once

namespace plugkit {

// What a format adapter adds to the front-end core's command path: only what its host
// hears. Every hook has a default that does nothing, so a format overrides what it has.
// Indices are internal, values normalized and already in range.
class FrontEndFormatInterface {
public:
    virtual ~FrontEndFormatInterface() = default;

    // A change made inside the effect (editor, MIDI), after its MIDI echo: tell the host
    // (VST 2: begin the gesture and automate). Thread of the change, the audio thread
    // included: never blocks.
    virtual void tell_host(int /*index*/, float /*value*/) {}
    // One value of a program just loaded, which the host is to hear of (tell_host asked and
    // the parameters are visible). Thread of the load (never the audio thread).
    virtual void tell_host_program_value(int /*index*/, float /*value*/) {}
    // After every program load, whatever it changed.
    virtual void program_loaded() {}
    // Audio thread: a new host tempo (beats per minute) went to the effect; hand it to the
    // editor without blocking.
    virtual void tempo_passed(float /*tempo*/) {}
};

} // namespace plugkit
