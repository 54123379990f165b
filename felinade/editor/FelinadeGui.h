#pragma once

#include "felinade/editor/ContextClickRoot.h"
#include "felinade/editor/GraphRscMixin.h"
#include "felinade/editor/GuiEffect.h"
#include "felinade/editor/ListenerBase.h"
#include "felinade/editor/MetaControl.h"
#include "felinade/editor/MidiLearnPart.h"
#include "felinade/editor/PostedChangeTimer.h"
#include "plugkit/GuiInterface.h"
#include "widgetry/controls/Knob.h"
#include "widgetry/tree/BackgroundItem.h"
#include "widgetry/tree/CtrlGroupItem.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace plugkit {
class HostGuiInterface;
}

namespace widgetry {
class ControlInterface;
}

namespace felinade {

// The effect's editor: a fixed 512 × 384 face with four knobs and the switch over the
// background picture, each control bound to one parameter; Tempo has only a hidden control.
// Platform-neutral: the window is handed to it.
//
// Ownership: the host services and the window are owned (the window is deleted first); the
// DSP object is not. Life: construct, set_host, set_dsp, set_window (any order), init (loads
// the pictures; throws), set_default_state (builds the face once), then open and close as
// often as the host likes.
//
// Threads: everything runs on the host's user-interface thread (the editor's thread: the one
// that last called init, set_default_state or open) except param_changed. A param_changed on
// the editor's thread is shown at once. On any other thread (the audio thread for MIDI) it
// only posts the value into its binding, one atomic word, and returns: it never blocks, never
// allocates and never touches a control, the tree or the window. The editor's window timer
// (every 30 ms while the window is open) applies the posted values on the editor's thread;
// each control then repaints. A newer change shown on the editor's thread drops an older
// posted one; opening refreshes every binding from its parameter anyway.
class FelinadeGui : public plugkit::GuiInterface, public GraphRscMixin {
public:
    static constexpr std::int32_t face_width = 512;
    static constexpr std::int32_t face_height = 384;
    static constexpr int nbr_pictures = 8;
    static constexpr int nbr_fonts = 1;
    static const std::array<PictureRow, nbr_pictures> picture_table;
    static const std::array<const char*, nbr_fonts> font_table;

    // pictures: the table init loads (another table serves tests and other faces); it must
    // outlive the editor.
    explicit FelinadeGui(std::span<const PictureRow> pictures = picture_table);
    ~FelinadeGui() override;
    FelinadeGui(const FelinadeGui&) = delete;
    FelinadeGui& operator=(const FelinadeGui&) = delete;

    // Throws std::runtime_error "FelinadeGui::init() : Cannot initialize GUI." when a picture
    // or the font cannot be loaded.
    void init() override;
    // Builds the face once; throws "FelinadeGui::set_default_state() : Cannot build GUI.".
    void set_default_state() override;
    plugkit::HostGuiInterface* get_host() const override { return _host.get(); }
    void set_host(plugkit::HostGuiInterface* host) override;
    plugkit::DspInterface* get_dsp() const override { return _dsp; }
    // Also reads the parameter count.
    void set_dsp(plugkit::DspInterface* dsp) override;
    void set_window(widgetry::WindowInterface* window) override;
    widgetry::WindowInterface* get_window() const override { return _window.get(); }
    void get_size(std::int32_t& width, std::int32_t& height) const override;
    void get_resizable_size(std::int32_t& width, std::int32_t& height) const override;
    // 1 or 2; see GuiInterface. The face is laid out again at the new scale (its controls
    // keep their values) and an open window takes the new size.
    int set_scale(double factor) override;
    // The scale set, else the window's screen scale, else 1; 1 as well when the pictures of
    // the other scale are missing.
    int get_scale() const override;
    // The face's size at scale.
    static widgetry::Point get_face_size(int scale);
    // Refreshes every binding from its parameter, then opens the window: 0, or -1 without a
    // window or when it cannot be created.
    std::int32_t open(void* parent) override;
    void close() override;
    // Any thread; see the class comment. Indices outside the parameters and NaN are ignored.
    void param_changed(int index, float value, std::int32_t priority) override;
    void bank_changed(const plugkit::BankManager& bank) override;
    // Refreshes the Tempo binding from its parameter; the argument is not used.
    void tempo_changed(float tempo) override;
    void show_extra_picture(std::int32_t index, std::int32_t number) override;

    // For the controls part while the face is built: sets up listener for parameter index
    // and binds the pair to that index's binding (replacing what it held). Indices outside
    // the parameters leave the control unbound.
    void bind_control(int index, widgetry::ControlInterface& control, ListenerBase& listener);
    widgetry::CtrlGroupItem& use_control_root() { return _control_root; }

    // Editor thread: shows the values that other threads posted.
    void apply_posted_changes();
    // The editor's window timer at toolkit time now: the posted values, then the MIDI learn
    // part.
    void tick(double now);

    bool is_built() const { return _built.load(std::memory_order_acquire); }
    int get_nbr_param() const { return _nbr_param; }
    // One per parameter index once built.
    const std::vector<MetaControl>& get_bindings() const { return _bindings; }
    GuiEffect& use_effect() { return _effect; }
    MidiLearnPart& use_midi_learn() { return _midi_learn; }

private:
    void build_face();
    // Lays every part out for the face at scale and hands the window its new size.
    void lay_out(int scale);
    // scale when its pictures are loaded (or none are yet), else 1.
    int get_available_scale(int scale) const;
    // Hands the roots and the size to the window (when both exist).
    void attach_window();
    void note_editor_thread();
    bool is_editor_thread() const;
    bool is_bound_index(int index) const;

    std::span<const PictureRow> _picture_rows;
    GuiEffect _effect;
    MidiLearnPart _midi_learn;
    std::unique_ptr<plugkit::HostGuiInterface> _host;
    plugkit::DspInterface* _dsp = nullptr;
    std::unique_ptr<widgetry::WindowInterface> _window;
    ContextClickRoot _control_root;
    widgetry::BackgroundItem _background;
    std::vector<MetaControl> _bindings;
    std::vector<std::unique_ptr<widgetry::Knob>> _hidden_knobs;
    std::vector<std::unique_ptr<ListenerBase>> _hidden_listeners;
    // Every listener set up, hidden or shown, so that new host services reach them all.
    std::vector<ListenerBase*> _listeners;
    int _nbr_param = 0;
    // The scale the host chose through set_scale (before checking its pictures); 0 while it
    // chose none.
    int _host_scale = 0;
    // The scale the face is laid out at.
    int _layout_scale = 1;
    std::atomic<bool> _built{false};
    std::atomic<std::thread::id> _editor_thread;
    PostedChangeTimer _posted_change_timer{*this};
};

} // namespace felinade
