#pragma once

#include <cstdint>

namespace widgetry {
class WindowInterface;
}

namespace plugkit {

class BankManager;
class DspInterface;
class HostGuiInterface;

// How the host adapter drives the editor object. Every operation runs on the host's
// user-interface thread except param_changed, which arrives on the thread of the change's
// source (the audio thread for MIDI) and must never block.
class GuiInterface {
public:
    virtual ~GuiInterface() = default;

    // Loads the editor's resources; throws on failure.
    virtual void init() = 0;
    // Builds the face; throws on failure.
    virtual void set_default_state() = 0;
    virtual void do_nothing() {}
    virtual HostGuiInterface* get_host() const = 0;
    // Owned from then on.
    virtual void set_host(HostGuiInterface* host) = 0;
    virtual DspInterface* get_dsp() const = 0;
    // Not owned.
    virtual void set_dsp(DspInterface* dsp) = 0;
    // Owned from then on.
    virtual void set_window(widgetry::WindowInterface* window) = 0;
    virtual widgetry::WindowInterface* get_window() const = 0;
    // The editor's size in pixels at its current scale (see set_scale).
    virtual void get_size(std::int32_t& width, std::int32_t& height) const = 0;
    virtual void get_resizable_size(std::int32_t& width, std::int32_t& height) const = 0;
    // The face's pixel scale: 1, or 2 for high-density screens (drawn for twice the size,
    // every pointer distance doubled). set_scale takes the host's content scale factor
    // (1.0 = none), rounds it to the nearer of 1 and 2 (1.5 and above give 2; NaN, zero and
    // negatives give 1) and answers the scale chosen; get_size then answers the size at that
    // scale. Allowed before open and while open: an open window takes the new size and
    // repaints at once; telling the host about the new size is the caller's job (VST 3
    // resizeView, LV2 ui:resize, ...). Until a set_scale the editor follows the screen
    // settings of its platform (X11: Xft.dpi; Windows: the monitor's DPI). User-interface
    // thread.
    virtual int set_scale(double /*factor*/) { return 1; }
    virtual int get_scale() const { return 1; }
    // parent: the native parent window. 0 when the editor window is open inside it.
    virtual std::int32_t open(void* parent) = 0;
    // Closes the window and calls the DSP object's gui_closed.
    virtual void close() = 0;
    virtual void param_changed(int index, float value, std::int32_t priority) = 0;
    // A placeholder call of the framework's contract that does nothing; nothing makes it yet.
    virtual void two_argument_call(std::int32_t /*a*/, std::int32_t /*b*/) {}
    virtual void bank_changed(const BankManager& bank) = 0;
    virtual void tempo_changed(float tempo) = 0;
    virtual void show_extra_picture(std::int32_t /*index*/, std::int32_t /*number*/) {}
};

} // namespace plugkit
