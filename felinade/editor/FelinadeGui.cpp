#include "felinade/editor/FelinadeGui.h"

#include "plugkit/DspInterface.h"
#include "plugkit/HostGuiInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/NormalizedParamInterface.h"
#include "widgetry/controls/ControlInterface.h"
#include "widgetry/window/DisplayScale.h"
#include "widgetry/window/WindowInterface.h"

#include <cmath>
#include <stdexcept>

namespace felinade {

namespace {

constexpr int tempo_index = 0;
constexpr const char* background_picture = "bkg";

} // namespace

// Loaded in this order, so a picture's index is its row; the switch relies on "ff_01_01"
// following "ff_01_00".
const std::array<GraphRscMixin::PictureRow, FelinadeGui::nbr_pictures> FelinadeGui::picture_table =
    {{
        {"arw_06", 9, 9},
        {"bkg", 0, 0},
        {"ff_01_00", 0, 0},
        {"ff_01_01", -8, 0},
        {"kn_01_spn", 36, 34},
        {"kn_02_spn", 18, 22},
        {"kn_03_spn", 20, 19},
        {"kn_04_spn", 29, 27},
    }};

// Loaded with the pictures; the status line draws with it.
const std::array<const char*, FelinadeGui::nbr_fonts> FelinadeGui::font_table = {{"font_03"}};

FelinadeGui::FelinadeGui(std::span<const PictureRow> pictures)
    : _picture_rows(pictures), _editor_thread(std::this_thread::get_id()) {}

FelinadeGui::~FelinadeGui() {
    // The window goes first: closing it still talks to the roots and controls, and it must
    // not outlive the host services.
    if (_window != nullptr) {
        _window->close();
    }
    _window.reset();
    _host.reset();
}

void FelinadeGui::init() {
    note_editor_thread();
    if (_host != nullptr) {
        _host->start_up();
    }
    const int nbr_rows = static_cast<int>(_picture_rows.size());
    if (load_pictures(_picture_rows.data(), nbr_rows) != 0 ||
        load_fonts(font_table.data(), nbr_fonts) != 0) {
        throw std::runtime_error("FelinadeGui::init() : Cannot initialize GUI.");
    }
    // The face at twice the size is optional: without its pictures the editor stays at 1
    // (has_scale tells). They cost no pixel memory until drawn: the pictures read the
    // module's resource bytes in place.
    for (int scale = widgetry::display_scale::min_scale + 1;
         scale <= widgetry::display_scale::max_scale; ++scale) {
        load_pictures(_picture_rows.data(), nbr_rows, scale);
        load_fonts(font_table.data(), nbr_fonts, scale);
    }
}

void FelinadeGui::set_default_state() {
    note_editor_thread();
    if (is_built()) {
        return;
    }
    try {
        build_face();
    } catch (const std::exception&) {
        throw std::runtime_error("FelinadeGui::set_default_state() : Cannot build GUI.");
    }
    _built.store(true, std::memory_order_release);
}

void FelinadeGui::set_host(plugkit::HostGuiInterface* host) {
    if (host == _host.get()) {
        return;
    }
    _host.reset(host);
    for (ListenerBase* listener : _listeners) {
        listener->set_host_gui(host);
    }
}

void FelinadeGui::set_dsp(plugkit::DspInterface* dsp) {
    _dsp = dsp;
    _nbr_param = dsp != nullptr ? dsp->get_nbr_param() : 0;
}

void FelinadeGui::set_window(widgetry::WindowInterface* window) {
    if (window == _window.get()) {
        return;
    }
    if (_window != nullptr) {
        _window->close();
    }
    _window.reset(window);
    if (is_built()) {
        attach_window();
    }
}

void FelinadeGui::get_size(std::int32_t& width, std::int32_t& height) const {
    const widgetry::Point size = get_face_size(get_scale());
    width = size.x;
    height = size.y;
}

widgetry::Point FelinadeGui::get_face_size(int scale) {
    return widgetry::display_scale::scaled(widgetry::Point{face_width, face_height}, scale);
}

int FelinadeGui::set_scale(double factor) {
    _host_scale = widgetry::display_scale::from_factor(factor);
    const int scale = get_scale();
    if (is_built() && scale != _layout_scale) {
        lay_out(scale);
    }
    return scale;
}

int FelinadeGui::get_scale() const {
    if (_host_scale != 0) {
        return get_available_scale(_host_scale);
    }
    return get_available_scale(_window != nullptr ? _window->get_screen_scale()
                                                  : widgetry::display_scale::min_scale);
}

int FelinadeGui::get_available_scale(int scale) const {
    // Before init nothing is known to be missing: a host may choose its scale that early.
    if (!has_scale(widgetry::display_scale::min_scale)) {
        return scale;
    }
    return has_scale(scale) ? scale : widgetry::display_scale::min_scale;
}

void FelinadeGui::lay_out(int scale) {
    _layout_scale = scale;
    // A hidden control keeps its window position when it moves: placing the root places
    // every control again. The learn part frames a control where it now is.
    _effect.set_scale(scale);
    _control_root.set_position({0, 0});
    _midi_learn.set_scale(scale);
    _control_root.set_position({0, 0});
    _background.set_picture(get_picture(background_picture, scale));
    attach_window();
}

void FelinadeGui::get_resizable_size(std::int32_t& width, std::int32_t& height) const {
    get_size(width, height);
}

std::int32_t FelinadeGui::open(void* parent) {
    note_editor_thread();
    if (_window == nullptr) {
        return -1;
    }
    if (!is_built()) {
        set_default_state();
    }
    _window->set_resizable(_host != nullptr &&
                           _host->get_info_double(plugkit::info_key::can_resize_window) != 0.0);
    // The screen's scale is read when the window opens (a host's own choice stays).
    if (get_scale() != _layout_scale) {
        lay_out(get_scale());
    }
    for (MetaControl& binding : _bindings) {
        const plugkit::NormalizedParamInterface* param = binding.use_param();
        if (binding.get_control() != nullptr && param != nullptr) {
            binding.get_control()->set_default_value(param->norm_default);
        }
        binding.drop_posted_change();
        binding.refresh();
    }
    // A second open of an open window keeps the one timer it has.
    const bool was_open = _window->is_open();
    const int result = _window->open(parent);
    if (result == 0 && !was_open) {
        _posted_change_timer.start(*_window);
    }
    return result;
}

void FelinadeGui::close() {
    if (is_built()) {
        _midi_learn.editor_closed();
    }
    if (_dsp != nullptr) {
        _dsp->gui_closed();
    }
    if (_window != nullptr) {
        _window->close();
    }
}

void FelinadeGui::param_changed(int index, float value, std::int32_t priority) {
    if (!is_built() || !is_bound_index(index) || std::isnan(value)) {
        return;
    }
    MetaControl& binding = _bindings[static_cast<std::size_t>(index)];
    if (is_editor_thread()) {
        binding.drop_posted_change();
        binding.param_changed(value, priority);
    } else {
        binding.post_change(value, priority);
    }
}

void FelinadeGui::bank_changed(const plugkit::BankManager& /*bank*/) {}

void FelinadeGui::tempo_changed(float /*tempo*/) {
    if (is_built() && is_bound_index(tempo_index)) {
        _bindings[tempo_index].refresh();
    }
}

void FelinadeGui::show_extra_picture(std::int32_t index, std::int32_t number) {
    if (!is_built() || !is_bound_index(index)) {
        return;
    }
    widgetry::ControlInterface* control = _bindings[static_cast<std::size_t>(index)].get_control();
    if (control != nullptr) {
        control->show_extra_picture(number);
    }
}

void FelinadeGui::bind_control(int index, widgetry::ControlInterface& control,
                               ListenerBase& listener) {
    if (index < 0 || index >= static_cast<int>(_bindings.size())) {
        return;
    }
    listener.set_bindings(&_bindings);
    listener.set_host_gui(_host.get());
    listener.bind_param(index, _dsp->use_param(index));
    _bindings[static_cast<std::size_t>(index)].bind(&control, &listener);
    _listeners.push_back(&listener);
}

void FelinadeGui::apply_posted_changes() {
    if (!is_built()) {
        return;
    }
    for (MetaControl& binding : _bindings) {
        binding.apply_posted_change();
    }
}

void FelinadeGui::tick(double now) {
    apply_posted_changes();
    if (is_built()) {
        _midi_learn.tick(now);
    }
}

void FelinadeGui::build_face() {
    // Bindings exist only for parameters the DSP object has.
    _bindings =
        std::vector<MetaControl>(static_cast<std::size_t>(_dsp != nullptr ? _nbr_param : 0));
    const auto nbr_bindings = _bindings.size();
    _hidden_knobs.clear();
    _hidden_listeners.clear();
    for (std::size_t i = 0; i < nbr_bindings; ++i) {
        _hidden_knobs.push_back(std::make_unique<widgetry::Knob>());
        _hidden_listeners.push_back(std::make_unique<ListenerBase>());
        bind_control(static_cast<int>(i), *_hidden_knobs.back(), *_hidden_listeners.back());
    }
    _effect.set_owner(*this);
    _effect.build();
    _midi_learn.set_owner(*this);
    _midi_learn.build();
    _control_root.set_listener(&_midi_learn);
    _background.set_position({0, 0});
    _control_root.set_position({0, 0});
    // A scale the host chose before the face existed; the screen's is read at open.
    lay_out(_host_scale != 0 ? get_scale() : _layout_scale);
}

void FelinadeGui::attach_window() {
    if (_window == nullptr) {
        return;
    }
    _window->set_background_root(&_background);
    _window->set_control_root(&_control_root);
    // The menu speaks with the face's own letters, at the face's size.
    _window->set_menu_font(get_font(0, _layout_scale));
    const widgetry::Point size = get_face_size(_layout_scale);
    if (_window->get_scale() != _layout_scale) {
        _window->set_scale(_layout_scale, size);
        return;
    }
    _window->set_window_size(size);
    _window->set_size(size);
}

void FelinadeGui::note_editor_thread() {
    _editor_thread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

bool FelinadeGui::is_editor_thread() const {
    return _editor_thread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

bool FelinadeGui::is_bound_index(int index) const {
    return index >= 0 && index < static_cast<int>(_bindings.size());
}

} // namespace felinade
