/*
 * Connects clicks on the face to the host's MIDI learn commands and shows their progress. A
 * context click refreshes the channel's snapshot, builds a menu from it and sends that menu
 * through the status line; the chosen row's callback then issues a channel command. Each timer
 * tick polls the channel, drains its status texts and compares the snapshot's learn target with
 * the one last shown. The owner has to be set before build, which uses it without a test.
 */
#include "felinade/editor/MidiLearnPart.h"

#include "felinade/editor/FelinadeGui.h"
#include "plugkit/HostGuiInterface.h"
#include "plugkit/frontend/ParamName.h"
#include "plugkit/midi/ControlMapText.h"
#include "sys/Clock.h"
#include "sys/DebugOutput.h"
#include "widgetry/controls/ControlInterface.h"
#include "widgetry/messages/MenuRequest.h"
#include "widgetry/messages/TextInputFinished.h"
#include "widgetry/messages/TextInputRequest.h"
#include "widgetry/window/DisplayScale.h"

namespace felinade {

void MidiLearnPart::build() {
    _status.configure(status_area, _owner->get_font(0));
    _owner->use_control_root().add_control(_highlight);
    _owner->use_control_root().add_control(_status);
}

void MidiLearnPart::set_scale(int scale) {
    _scale = scale;
    _status.configure(widgetry::display_scale::scaled(status_area, scale),
                      _owner->get_font(0, scale), scale);
    _highlight.set_scale(scale);
    // follow_learn_target returns early for an unchanged target and starts the frame only when the
    // target differs from the previous one; resetting to -1 gets a waiting target past both tests.
    if (_highlight.is_running()) {
        _shown_target = -1; // frames the waiting control again, where it now is
        follow_learn_target(sys::get_time_s());
    }
}

plugkit::EditorChannelInterface* MidiLearnPart::channel() const {
    plugkit::HostGuiInterface* host = _owner != nullptr ? _owner->get_host() : nullptr;
    return host != nullptr ? host->use_editor_channel() : nullptr;
}

bool MidiLearnPart::is_available() const {
    // The channel is tested first because state() dereferences it.
    return channel() != nullptr && state().available;
}

std::int32_t MidiLearnPart::find_key(int index) const {
    const auto& keys = state().keys;
    // An index outside the list gives -1, the same answer as a parameter without a controller, so
    // callers need only one test.
    return index >= 0 && static_cast<std::size_t>(index) < keys.size()
               ? keys[static_cast<std::size_t>(index)]
               : -1;
}

std::string MidiLearnPart::get_param_name(int index) const {
    return plugkit::get_param_name(_owner->get_dsp(), index);
}

std::string MidiLearnPart::describe_param(int index) const {
    const std::int32_t key = find_key(index);
    const std::string name = get_param_name(index);
    return key < 0 ? name : name + " (" + plugkit::control_map_text::describe_key(key) + ")";
}

int MidiLearnPart::find_param_at(widgetry::Point position) const {
    const auto& bindings = _owner->get_bindings();
    // The position in the bindings list is the parameter index. Where visible controls overlap,
    // the lowest index wins.
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const widgetry::ControlInterface* control = bindings[i].get_control();
        if (control != nullptr && control->is_visible() && control->hit_test(position)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MidiLearnPart::context_click(widgetry::Point position) {
    // The refresh comes first because both the availability test and the menu's labels and check
    // marks read the snapshot.
    if (channel() != nullptr) {
        channel()->refresh();
    }
    if (!is_available()) {
        report("MIDI control is not available here");
        return;
    }
    // The menu stays in _menu until the next build, so its rows and callbacks do not depend on
    // this call's locals.
    build_menu(find_param_at(position));
    widgetry::MenuRequest request(_menu.use_root(), position);
    _status.process_message(request);
}

bool MidiLearnPart::takes_click(widgetry::Point /*position*/) {
    // The click is taken only when it stops a learn in progress.
    if (!is_available() || state().learn_target < 0) {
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
    // Captured when the menu is built, so the row does what its check mark showed even if the
    // target has changed by the time it is chosen.
    const bool learning = state().learn_target == index;
    _menu.add_item(
        root, learn_label,
        [this, index, learning] { learning ? cancel_learning() : start_learning(index); },
        learning);
    const std::int32_t key = find_key(index);
    const std::string forget_text = key < 0
                                        ? std::string(forget_label)
                                        : "Forget " + plugkit::control_map_text::describe_key(key);
    // Without a key the row is still present but disabled, and menu_item_chosen ignores disabled
    // items.
    _menu.add_item(
        root, forget_text, [this, index] { forget(index); }, false, key < 0);
}

void MidiLearnPart::build_face_menu() {
    widgetry::MenuList& root = _menu.use_root();
    widgetry::MenuList& learn = _menu.add_list(root, learn_label);
    const std::int32_t target = state().learn_target;
    learn.set_checked(target >= 0);
    // Choosing the row of the waiting parameter stops learning; choosing another one starts that
    // one directly, with no cancel in between.
    for (int i = 0; i < _owner->get_nbr_param(); ++i) {
        _menu.add_item(
            learn, describe_param(i),
            [this, i, target] { target == i ? cancel_learning() : start_learning(i); },
            target == i);
    }
    _menu.add_delimiter(root);
    const bool nrpn = state().nrpn_compatibility;
    const bool autobind = state().autobind_mode;
    // Both option rows send the opposite of the setting captured at build time, not of the setting
    // at the moment of choice.
    _menu.add_item(
        root, nrpn_label, [this, nrpn] { channel()->set_nrpn_compatibility(!nrpn); }, nrpn);
    _menu.add_item(
        root, autobind_label, [this, autobind] { channel()->set_autobind_mode(!autobind); },
        autobind);
    _menu.add_delimiter(root);
    _menu.add_item(root, save_label, [this] { save_configuration(); });
    _menu.add_item(root, load_label, [this] { ask_configuration_file(); });
    _menu.add_item(root, forget_all_label, [this] { forget_all(); });
    // Last, so that the rows above keep their places whatever ports a machine has.
    add_port_lists(root);
}

void MidiLearnPart::add_port_lists(widgetry::MenuList& root) {
    if (!state().has_ports) {
        return;
    }
    _menu.add_delimiter(root);
    // The helper captures by reference because it runs only within this function; the row
    // callbacks run later and therefore copy input and index.
    const auto add_list = [&](const char* label, bool input) {
        const plugkit::EditorChannelState::PortList& ports =
            input ? state().inputs : state().outputs;
        widgetry::MenuList& list = _menu.add_list(root, label);
        for (std::size_t i = 0; i < ports.names.size(); ++i) {
            const int index = static_cast<int>(i);
            // Labels count from 1 while select_port takes an index from 0: the first port, if
            // named "Keys", reads "1: Keys" and sends 0.
            _menu.add_item(
                list, std::to_string(index + 1) + ": " + ports.names[i],
                [this, input, index] { select_port(input, index); }, ports.current == index);
        }
        // No port is expressed as -1, and a negative current port checks this row.
        _menu.add_item(
            list, none_label, [this, input] { select_port(input, -1); }, ports.current < 0);
    };
    add_list(input_label, true);
    add_list(output_label, false);
}

void MidiLearnPart::select_port(bool input, int index) {
    if (input) {
        channel()->select_input_port(index);
    } else {
        channel()->select_output_port(index);
    }
    show_statuses();
}

void MidiLearnPart::start_learning(int index) {
    // Marks the result already in the snapshot as shown, so that follow_learn_target announces
    // only a later one.
    _shown_learned = state().last_learned;
    channel()->start_learning(index);
    follow_learn_target(sys::get_time_s());
}

void MidiLearnPart::cancel_learning() {
    // Tested here because editor_closed calls this without knowing whether there is a channel.
    if (is_available()) {
        channel()->cancel_learning();
        follow_learn_target(sys::get_time_s());
    }
}

void MidiLearnPart::forget(int index) {
    channel()->forget(index);
    show_statuses();
}

void MidiLearnPart::forget_all() {
    channel()->forget_all();
    show_statuses();
}

void MidiLearnPart::save_configuration() {
    channel()->save_configuration();
    show_statuses();
}

void MidiLearnPart::ask_configuration_file() {
    if (!is_available()) {
        return;
    }
    // Refreshed first because the entry is prefilled from the snapshot's file path. The typed text
    // comes back as a TextInputFinished message to process_message; a nonzero result here is
    // reported as a failure to open the entry.
    channel()->refresh();
    widgetry::TextInputRequest request(*this, state().latest_config_file,
                                       widgetry::display_scale::scaled(entry_area, _scale));
    if (_status.process_message(request) != 0) {
        report("Cannot open the text entry");
    }
}

void MidiLearnPart::load_configuration(const std::string& path) {
    if (!is_available()) {
        return;
    }
    channel()->load_configuration(path);
    show_statuses();
}

int MidiLearnPart::process_message(widgetry::MessageInterface& message) {
    auto* finished = dynamic_cast<widgetry::TextInputFinished*>(&message);
    if (finished == nullptr) {
        return 0;
    }
    // An entry that was dismissed or left empty loads nothing.
    if (finished->accepted && !finished->text.empty()) {
        load_configuration(finished->text);
    }
    return 0;
}

void MidiLearnPart::tick(double now) {
    if (channel() != nullptr) {
        // Polling precedes the reads of status texts and learn target. A learn change is handled
        // after the status texts, so when both occur in one tick the learn message is the one left
        // on the line.
        channel()->poll();
        show_statuses();
    }
    follow_learn_target(now);
    _highlight.tick(now);
    _status.tick(now);
}

void MidiLearnPart::editor_closed() {
    // This does nothing without a channel, so the frame and the text are reset separately below.
    cancel_learning();
    _highlight.stop();
    _status.clear();
}

void MidiLearnPart::follow_learn_target(double now) {
    if (!is_available()) {
        return;
    }
    const std::int32_t target = state().learn_target;
    const plugkit::EditorChannelState::Learned learned = state().last_learned;
    // A new result counts as a change of its own, since the target can stay the same while a
    // controller is learned. Example: parameter 2 was waiting and the snapshot now has target -1.
    // With a new result for 2, the frame stops and the line says which controller it follows;
    // without one, learning was cancelled and the line is cleared.
    const bool learned_now = learned != _shown_learned;
    if (target == _shown_target && !learned_now) {
        return;
    }
    const int previous = _shown_target;
    _shown_target = target;
    _shown_learned = learned;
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
    // A parameter beyond the bindings, or one whose control is hidden, gets no frame, but the
    // status line still names it.
    const widgetry::ControlInterface* control =
        target < static_cast<int>(bindings.size())
            ? bindings[static_cast<std::size_t>(target)].get_control()
            : nullptr;
    if (control != nullptr && control->is_visible()) {
        // When only the last result changed, the running frame is left alone instead of being
        // restarted.
        if (target != previous) {
            _highlight.start(control->get_box().moved(control->get_absolute_position()), now);
        }
    } else {
        _highlight.stop();
    }
    const std::string waiting =
        "Move a MIDI controller for " + get_param_name(target) + " (click to stop)";
    // Kept shown because waiting has no time limit; otherwise the line's own timeout would hide
    // the prompt while learning goes on.
    _status.show(moved.empty() ? waiting : moved + "; move another or click to stop", now, true);
}

void MidiLearnPart::show_statuses() {
    std::string text;
    // Takes texts until the channel has no more. With several waiting, each replaces the one
    // before on the status line, while the debug output receives them all.
    while (channel()->take_status(text)) {
        report(text);
    }
}

void MidiLearnPart::report(const std::string& text, bool keep_shown) {
    _status.show(text, sys::get_time_s(), keep_shown);
    sys::write_debug_output((text + "\n").c_str());
}

} // namespace felinade
