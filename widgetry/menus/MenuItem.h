#pragma once

#include "widgetry/menus/MenuNodeInterface.h"

#include <cstdint>
#include <string>

namespace widgetry {

class MenuTargetInterface;

// A choosable entry of a pop-up menu. Each item constructed takes a new command id from a
// process-wide counter (1, 2, 3, ...), so ids are unique across menus. Editor thread.
class MenuItem : public MenuNodeInterface {
public:
    // Native menus show at most this many bytes of a label.
    static constexpr std::size_t max_label_bytes = 126;

    // target is not owned; it hears the choice (null: nobody).
    explicit MenuItem(std::string label, MenuTargetInterface* target = nullptr);

    std::int32_t get_command_id() const { return _command_id; }
    const std::string& get_label() const { return _label; }
    // The label as native menus show it.
    std::string get_display_text() const { return _label.substr(0, max_label_bytes); }
    void set_disabled(bool disabled) { _disabled = disabled; }
    bool is_disabled() const { return _disabled; }
    void set_checked(bool checked) { _checked = checked; }
    bool is_checked() const { return _checked; }
    // Tells the target.
    void choose();

private:
    std::string _label;
    std::int32_t _command_id;
    bool _disabled = false;
    bool _checked = false;
    MenuTargetInterface* _target;
};

} // namespace widgetry
