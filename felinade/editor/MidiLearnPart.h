#pragma once

#include "felinade/editor/ContextClickRoot.h"
#include "felinade/editor/GuiPart.h"
#include "felinade/editor/LearnHighlight.h"
#include "felinade/editor/MenuModel.h"
#include "felinade/editor/StatusLine.h"
#include "plugkit/frontend/EditorChannelInterface.h"
#include "widgetry/messages/MessageHandlerInterface.h"

#include <cstdint>
#include <string>

namespace felinade {

class FelinadeGui;

// MIDI learn and the configuration file from the face. A context click on a knob or the
// switch opens that parameter's menu ("Learn MIDI Controller", "Forget <controller>"); one
// anywhere else opens the face's menu (learn any parameter, the two MIDI options, save, load,
// forget all, the port lists). While a parameter waits for a controller its control's
// frame blinks and the status line says so; choosing learn again, or any click on the face,
// cancels. Results and failures show on the status line for a few seconds and go to the
// debug output.
//
// Editor thread. Everything goes through the host's editor channel (fire-and-forget commands,
// a snapshot of the effect's MIDI state, status texts); this part follows the snapshot on the
// editor's timer. Without a channel the face offers no MIDI menus.
class MidiLearnPart : public GuiPart,
                      public ContextClickListener,
                      public widgetry::MessageHandlerInterface {
public:
    static constexpr const char* learn_label = "Learn MIDI Controller";
    static constexpr const char* forget_label = "Forget MIDI Controller";
    static constexpr const char* nrpn_label = "NRPN Compatibility";
    static constexpr const char* autobind_label = "Autobind Mode";
    static constexpr const char* input_label = "MIDI Input";
    static constexpr const char* output_label = "MIDI Output";
    static constexpr const char* none_label = "None";
    static constexpr const char* save_label = "Save Configuration";
    static constexpr const char* load_label = "Load Configuration...";
    static constexpr const char* forget_all_label = "Forget All Controllers";
    // Where the status line and the file name entry go on the face at scale 1.
    static constexpr widgetry::Rect status_area{0, 366, 512, 384};
    static constexpr widgetry::Rect entry_area{8, 342, 504, 362};

    // The editor whose bindings, font, control root and services the part uses (not owned).
    void set_owner(FelinadeGui& owner) { _owner = &owner; }
    // Adds the learn frame and the status line over the face's controls.
    void build() override;
    // The status line, the file name entry and the learn frame follow the face's scale.
    void set_scale(int scale) override;

    void context_click(widgetry::Point position) override;
    bool takes_click(widgetry::Point position) override;
    // Takes the file name entry's TextInputFinished; 0 for anything else.
    int process_message(widgetry::MessageInterface& message) override;

    // The editor's timer: follows the learn target, blinks, hides old status texts.
    void tick(double now);
    // The editor is closing: learning stops.
    void editor_closed();

    void start_learning(int index);
    void cancel_learning();
    void forget(int index);
    void forget_all();
    void save_configuration();
    // Opens the text entry prefilled with the current file.
    void ask_configuration_file();
    void load_configuration(const std::string& path);

    // The parameter whose visible control lies under position, or -1.
    int find_param_at(widgetry::Point position) const;
    // Builds the menu of a parameter (index 0 or more) or of the face (-1).
    void build_menu(int index);
    MenuModel& use_menu() { return _menu; }
    StatusLine& use_status_line() { return _status; }
    const LearnHighlight& use_highlight() const { return _highlight; }

private:
    plugkit::EditorChannelInterface* channel() const;
    // The channel's snapshot; only while channel() is not null.
    const plugkit::EditorChannelState& state() const { return channel()->use_state(); }
    bool is_available() const;
    std::int32_t find_key(int index) const;
    std::string get_param_name(int index) const;
    // "Bof (CC 7)", or the name alone without a binding.
    std::string describe_param(int index) const;
    void build_param_menu(int index);
    void build_face_menu();
    void add_port_lists(widgetry::MenuList& root);
    void select_port(bool input, int index);
    void follow_learn_target(double now);
    // Shows the status texts the channel has for the face.
    void show_statuses();
    // Shows text on the status line and writes it to the debug output.
    void report(const std::string& text, bool keep_shown = false);

    FelinadeGui* _owner = nullptr;
    MenuModel _menu;
    StatusLine _status;
    LearnHighlight _highlight;
    int _scale = 1;
    std::int32_t _shown_target = -1;
    plugkit::EditorChannelState::Learned _shown_learned;
};

} // namespace felinade
