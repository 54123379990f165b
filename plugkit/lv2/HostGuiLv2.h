#pragma once

#include "plugkit/HostGuiInterface.h"

namespace plugkit {

class Lv2Ui;

// The editor object's host services on an LV2 host: forwards to the UI adapter. Host's UI
// thread.
class HostGuiLv2 : public HostGuiInterface {
public:
    static constexpr const char* interface_standard_text = "LV2";

    // The UI adapter (not owned), given before the editor's init.
    void set_ui(Lv2Ui* ui) { _ui = ui; }

    void start_up() override {}
    // The editor has a fixed size: 0.0 for "can_resize_window" as for any key.
    double get_info_double(const std::string& /*key*/) const override { return 0.0; }
    // "interface_standard": "LV2"; empty for any other key.
    std::string get_info_string(const std::string& key) const override;
    bool can_take(int index, std::int32_t priority) override;
    bool take(int index, std::int32_t priority) override;
    void release(int index, std::int32_t priority) override;
    bool set_param_and_notify(int index, float value, std::int32_t priority) override;
    void load_program(const ProgramSlot& program, std::int32_t priority) override;
    // The UI has no bank to hand over: ignored.
    void send_bank(const BankManager& /*bank*/) override {}
    std::int32_t resize_window(std::int32_t width, std::int32_t height) override;
    // The UI keeps no data files: empty.
    std::string get_data_path() const override { return {}; }
    // MIDI lives in the plug-in: the channel to it through the atom ports (Lv2UiChannel).
    EditorChannelInterface* use_editor_channel() override;

private:
    Lv2Ui* _ui = nullptr;
};

} // namespace plugkit
