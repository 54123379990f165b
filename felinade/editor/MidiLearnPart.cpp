#include "felinade/editor/MidiLearnPart.h"

#include "felinade/editor/FelinadeGui.h"
#include "felinade/editor/OverlayPaint.h"
#include "plugkit/DspInterface.h"
#include "plugkit/HostGuiInterface.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/midi/ControlMapText.h"
#include "plugkit/midi/devices/MidiDevSelectorInterface.h"
#include "plugkit/settings/SettingAutoload.h"
#include "plugkit/settings/SettingMgr.h"
#include "sys/Clock.h"
#include "sys/DebugOutput.h"
#include "widgetry/controls/ControlInterface.h"
#include "widgetry/messages/KeyFocusRequest.h"
#include "widgetry/messages/KeyPressed.h"
#include "widgetry/messages/MenuRequest.h"
#include "widgetry/messages/TextInputFinished.h"
#include "widgetry/messages/TextInputRequest.h"

#include <array>

namespace felinade {

namespace {

constexpr int param_name_len = 128;

bool same(const plugkit::MidiMgr::LearnedBinding& a, const plugkit::MidiMgr::LearnedBinding& b) {
    return a.target == b.target && a.key == b.key;
}

} // namespace

void MidiLearnPart::build() {
    _status.configure(status_area, _owner->get_font(0));
    _owner->use_control_root().add_control(_highlight);
    _owner->use_control_root().add_control(_status);
}

plugkit::MidiMgr* MidiLearnPart::midi() const {
    plugkit::HostGuiInterface* host = _owner != nullptr ? _owner->get_host() : nullptr;
    return host != nullptr ? host->use_midi_mgr() : nullptr;
}

plugkit::SettingMgr* MidiLearnPart::settings() const {
    plugkit::DspInterface* dsp = _owner != nullptr ? _owner->get_dsp() : nullptr;
    return dsp != nullptr ? dsp->use_setting_mgr() : nullptr;
}

std::string MidiLearnPart::get_param_name(int index) const {
    plugkit::DspInterface* dsp = _owner->get_dsp();
    if (dsp == nullptr || index < 0 || index >= dsp->get_nbr_param()) {
        return "control " + std::to_string(index);
    }
    std::array<char, param_name_len> name{};
    dsp->use_param(index)->get_name(name.data(), param_name_len);
    return name.data();
}

std::string MidiLearnPart::describe_param(int index) const {
    const std::int32_t key = midi() != nullptr ? midi()->find_key(index) : -1;
    const std::string name = get_param_name(index);
    return key < 0 ? name : name + " (" + plugkit::control_map_text::describe_key(key) + ")";
}

int MidiLearnPart::find_param_at(widgetry::Point position) const {
    const auto& bindings = _owner->get_bindings();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const widgetry::ControlInterface* control = bindings[i].get_control();
        if (control != nullptr && control->is_visible() && control->hit_test(position)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MidiLearnPart::context_click(widgetry::Point position) {
    if (midi() == nullptr) {
        report("MIDI control is not available here");
        return;
    }
    build_menu(find_param_at(position));
    widgetry::MenuRequest request(_menu.use_root(), position);
    _status.process_message(request);
}

bool MidiLearnPart::takes_click(widgetry::Point /*position*/) {
    if (midi() == nullptr || midi()->get_learn_target() < 0) {
        return false;
    }
    cancel_learning();
    return true;
}

bool MidiLearnPart::takes_key(std::int32_t kind) {
    if (kind != widgetry::KeyPressed::escape || midi() == nullptr ||
        midi()->get_learn_target() < 0) {
        return false;
    }
    cancel_learning();
    return true;
}

void MidiLearnPart::build_menu(int index) {
    _menu.clear();
    if (index >= 0) {
        build_param_menu(index);
    } else {
        build_face_menu();
    }
}

void MidiLearnPart::build_param_menu(int index) {
    widgetry::MenuList& root = _menu.use_root();
    const bool learning = midi()->get_learn_target() == index;
    _menu.add_item(
        root, learn_label,
        [this, index, learning] { learning ? cancel_learning() : start_learning(index); },
        learning);
    const std::int32_t key = midi()->find_key(index);
    const std::string forget_text = key < 0
                                        ? std::string(forget_label)
                                        : "Forget " + plugkit::control_map_text::describe_key(key);
    _menu.add_item(
        root, forget_text, [this, index] { forget(index); }, false, key < 0);
}

void MidiLearnPart::build_face_menu() {
    widgetry::MenuList& root = _menu.use_root();
    plugkit::MidiMgr& mgr = *midi();
    widgetry::MenuList& learn = _menu.add_list(root, learn_label);
    const std::int32_t target = mgr.get_learn_target();
    learn.set_checked(target >= 0);
    for (int i = 0; i < _owner->get_nbr_param(); ++i) {
        _menu.add_item(
            learn, describe_param(i),
            [this, i, target] { target == i ? cancel_learning() : start_learning(i); },
            target == i);
    }
    _menu.add_delimiter(root);
    const bool nrpn = mgr.use_options().nrpn_compatibility.load() != 0;
    const bool autobind = mgr.use_options().autobind_mode.load() != 0;
    _menu.add_item(
        root, nrpn_label, [this, nrpn] { midi()->set_nrpn_compatibility(!nrpn); }, nrpn);
    _menu.add_item(
        root, autobind_label, [this, autobind] { midi()->set_autobind_mode(!autobind); }, autobind);
    _menu.add_delimiter(root);
    _menu.add_item(root, save_label, [this] { save_configuration(); });
    _menu.add_item(root, load_label, [this] { ask_configuration_file(); });
    _menu.add_item(root, forget_all_label, [this] { forget_all(); });
    // Last, so that the rows above keep their places whatever ports a machine has.
    add_port_lists(root);
}

void MidiLearnPart::add_port_lists(widgetry::MenuList& root) {
    plugkit::MidiDevSelectorInterface* selector = midi()->use_selector();
    if (selector == nullptr) {
        return;
    }
    _menu.add_delimiter(root);
    const auto add_list = [&](const char* label, bool input) {
        const auto& entries = input ? selector->use_inputs() : selector->use_outputs();
        const int current = input ? selector->get_current_in() : selector->get_current_out();
        widgetry::MenuList& list = _menu.add_list(root, label);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const int index = static_cast<int>(i);
            _menu.add_item(
                list, std::to_string(index + 1) + ": " + entries[i].name,
                [this, input, index] { select_port(input, index); }, current == index);
        }
        _menu.add_item(
            list, none_label, [this, input] { select_port(input, -1); }, current < 0);
    };
    add_list(input_label, true);
    add_list(output_label, false);
}

void MidiLearnPart::select_port(bool input, int index) {
    plugkit::MidiDevSelectorInterface* selector = midi()->use_selector();
    const int result = midi()->change_ports(
        [&] { return input ? selector->select_input(index) : selector->select_output(index); });
    if (result != 0) {
        report(std::string("Cannot open the MIDI ") + (input ? "input" : "output") + " port (" +
               std::to_string(result) + ")");
    }
}

void MidiLearnPart::start_learning(int index) {
    _shown_learned = midi()->get_last_learned();
    midi()->set_learn_target(index);
    follow_learn_target(sys::get_time_s());
}

void MidiLearnPart::cancel_learning() {
    if (midi() != nullptr) {
        midi()->cancel_learn();
        follow_learn_target(sys::get_time_s());
    }
}

void MidiLearnPart::forget(int index) {
    midi()->unbind(index);
    report(get_param_name(index) + " follows no MIDI controller now");
}

void MidiLearnPart::forget_all() {
    for (const auto& [key, target] : midi()->get_control_map()) {
        midi()->unbind(target);
    }
    report("All MIDI controllers forgotten");
}

void MidiLearnPart::save_configuration() {
    plugkit::SettingMgr* mgr = settings();
    const std::string path = mgr != nullptr ? mgr->get_default_file() : std::string();
    if (path.empty()) {
        report("Cannot save the configuration: no preference folder is known");
        return;
    }
    const std::int32_t status = mgr->save_file(path);
    if (status == 0 && mgr->use_autoload().record_latest_file(path) != 0) {
        report("Saved " + path + ", but new instances will not load it");
        return;
    }
    report(mgr->describe_status(status, path, true));
}

void MidiLearnPart::ask_configuration_file() {
    plugkit::SettingMgr* mgr = settings();
    if (mgr == nullptr) {
        return;
    }
    std::string path;
    if (mgr->use_autoload().get_latest_file(path) || path.empty()) {
        path = mgr->get_default_file();
    }
    _status.show(entry_prompt, sys::get_time_s(), true);
    widgetry::TextInputRequest request(*this, path, get_entry_area());
    if (_status.process_message(request) != 0) {
        report("Cannot open the text entry");
    }
}

widgetry::Rect MidiLearnPart::get_entry_area() const {
    constexpr std::int32_t gap = 8;
    constexpr std::int32_t inset = 1;
    const widgetry::FontInterface* font = _owner != nullptr ? _owner->get_font(0) : nullptr;
    const std::int32_t prompt_end =
        status_area.x0 + StatusLine::text_margin +
        (font != nullptr ? overlay_paint::text_width(*font, entry_prompt) : 0);
    return {prompt_end + gap, status_area.y0 + inset, status_area.x1 - gap, status_area.y1 - inset};
}

void MidiLearnPart::load_configuration(const std::string& path) {
    plugkit::SettingMgr* mgr = settings();
    if (mgr == nullptr || midi() == nullptr) {
        return;
    }
    // A file may choose other ports.
    const std::int32_t status = midi()->change_ports([&] { return mgr->load_file(path); });
    if (status == 0) {
        mgr->use_autoload().record_latest_file(path);
    }
    report(mgr->describe_status(status, path, false));
}

int MidiLearnPart::process_message(widgetry::MessageInterface& message) {
    auto* finished = dynamic_cast<widgetry::TextInputFinished*>(&message);
    if (finished == nullptr) {
        return 0;
    }
    if (_status.get_text() == entry_prompt) {
        _status.clear();
    }
    if (finished->accepted && !finished->text.empty()) {
        load_configuration(finished->text);
    }
    return 0;
}

void MidiLearnPart::tick(double now) {
    follow_learn_target(now);
    _highlight.tick(now);
    _status.tick(now);
}

void MidiLearnPart::editor_closed() {
    cancel_learning();
    _highlight.stop();
    _status.clear();
}

void MidiLearnPart::follow_learn_target(double now) {
    plugkit::MidiMgr* mgr = midi();
    if (mgr == nullptr) {
        return;
    }
    const std::int32_t target = mgr->get_learn_target();
    const plugkit::MidiMgr::LearnedBinding learned = mgr->get_last_learned();
    const bool learned_now = !same(learned, _shown_learned);
    if (target == _shown_target && !learned_now) {
        return;
    }
    const int previous = _shown_target;
    _shown_target = target;
    _shown_learned = learned;
    if ((target >= 0) != (previous >= 0)) {
        // Escape may end the wait: the window takes the keys for its length.
        widgetry::KeyFocusRequest keys(target >= 0);
        _status.process_message(keys);
    }
    const std::string moved = learned_now ? get_param_name(learned.target) + " follows " +
                                                plugkit::control_map_text::describe_key(learned.key)
                                          : std::string();
    if (target < 0) {
        _highlight.stop();
        if (!moved.empty()) {
            report(moved);
        } else if (previous >= 0) {
            _status.clear();
        }
        return;
    }
    const auto& bindings = _owner->get_bindings();
    const widgetry::ControlInterface* control =
        target < static_cast<int>(bindings.size())
            ? bindings[static_cast<std::size_t>(target)].get_control()
            : nullptr;
    if (control != nullptr && control->is_visible()) {
        if (target != previous) {
            _highlight.start(control->get_box().moved(control->get_absolute_position()), now);
        }
    } else {
        _highlight.stop();
    }
    const std::string waiting =
        "Move a MIDI controller for " + get_param_name(target) + " (click to stop)";
    _status.show(moved.empty() ? waiting : moved + "; move another or click to stop", now, true);
}

void MidiLearnPart::report(const std::string& text, bool keep_shown) {
    _status.show(text, sys::get_time_s(), keep_shown);
    sys::write_debug_output((text + "\n").c_str());
}

} // namespace felinade
