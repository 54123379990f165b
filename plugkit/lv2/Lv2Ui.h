#pragma once

#include "plugkit/commands/ParamPriorityList.h"
#include "plugkit/lv2/Lv2PortMap.h"
#include "plugkit/lv2/Lv2UiChannel.h"
#include "plugkit/lv2/Lv2Urids.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plugkit {

class DspInterface;
class GuiInterface;
class ProgramSlot;

// The LV2 UI adapter: shows the editor object in the host's parent window and talks to the
// plug-in through ports alone (no instance access), so it also works when the UI runs in
// another process.
//
// - The editor sees a DSP object of its own (never processing) whose parameters hold the
//   values the UI last heard of: control port events from the host and the plug-in's patch:Set
//   messages on its notify port.
// - The editor's changes go through a command path of the UI's own with the priorities of
//   every format: a taken change is written to its control port, and the host hears of the
//   gesture through ui:touch: begin at the first change; end at the first idle call at which
//   a priority-1 change could take the parameter (half a second after the last change, or
//   once the editor lets go) and the editor has not changed it for gesture_quiet_s, so
//   that a knob's glide after the button is released (a step every 30 ms) stays part of the
//   drag.
// - The host's idle calls (ui:idleInterface) are the editor's clock.
// - MIDI learn, its options, the configuration file and the ports go through the editor
//   channel (Lv2UiChannel): the plug-in's own patch: messages on the same two atom ports.
// - The face's scale: the host's ui:scaleFactor option (opts:options at instantiation, or
//   later through opts:interface), rounded to 1 or 2; without it the screen's (Xft.dpi). The
//   host hears of a new size through ui:resize when it offers it.
//
// Threads: everything on the host's UI thread.
class Lv2Ui {
public:
    static constexpr double gesture_quiet_s = 0.1;

    struct HostFeatures {
        const LV2_URID_Map* map = nullptr;
        void* parent = nullptr; // the host's X11 window
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
        // The host's options (opts:options), ended by an option of key 0; may be null.
        const LV2_Options_Option* options = nullptr;
    };

    // dsp and gui: owned, gui already given its window and host services. The DSP object is
    // initialised here.
    Lv2Ui(DspInterface* dsp, GuiInterface* gui, LV2UI_Write_Function write,
          LV2UI_Controller controller, const HostFeatures& features, const std::string& plugin_uri);
    ~Lv2Ui();
    Lv2Ui(const Lv2Ui&) = delete;
    Lv2Ui& operator=(const Lv2Ui&) = delete;

    // Builds the face, opens it in the parent and asks the plug-in for every value. Throws
    // std::runtime_error when the window cannot be opened.
    void open();
    // The editor's X11 window.
    LV2UI_Widget get_widget() const { return _widget; }
    void port_event(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                    const void* buffer);
    // Handles the window's events and timers, then ends the gestures whose claims expired. 0.
    int idle();
    // opts:interface's set: takes ui:scaleFactor (an atom:Float) and answers
    // LV2_OPTIONS_SUCCESS; any other option is LV2_OPTIONS_ERR_BAD_KEY, a scale factor of
    // another type LV2_OPTIONS_ERR_BAD_VALUE.
    std::uint32_t set_options(const LV2_Options_Option* options);

    // ------------------------------------------------------------ for the host services
    bool can_take(int index, std::int32_t prio);
    bool take(int index, std::int32_t prio);
    void release(int index, std::int32_t prio);
    bool set_param_and_notify(int index, float value, std::int32_t prio);
    void load_program(const ProgramSlot& program, std::int32_t prio);
    // The editor's size, told to the host when it offers ui:resize. 0; -1 when refused.
    std::int32_t resize_window(std::int32_t width, std::int32_t height);
    EditorChannelInterface& use_channel() { return _channel; }

private:
    bool is_param_index(int index) const { return index >= 0 && index < _nbr_param; }
    void show_port_value(int index, float port_value);
    void read_notification(const LV2_Atom& atom);
    void write_port(int index);
    void send_message(const LV2_Atom& message);
    void end_gestures();
    void send_touch(int index, bool grabbed);
    // The face at factor's scale; an open face that changed size is told to the host.
    void set_scale_factor(float factor);
    void tell_size();

    DspInterface* _dsp;
    GuiInterface* _gui;
    LV2UI_Write_Function _write;
    LV2UI_Controller _controller;
    HostFeatures _features;
    int _nbr_param;
    Lv2PortMap _ports;
    Lv2Urids _urids;
    Lv2UiChannel _channel;
    ParamPriorityList _priorities;
    std::vector<std::uint8_t> _gesture_ready;
    std::vector<int> _open_gestures;
    std::vector<double> _last_change_s; // per parameter, of the editor's last taken change
    LV2UI_Widget _widget = nullptr;
    LV2_URID _scale_factor_key;
    LV2_URID _float_type;
};

} // namespace plugkit
