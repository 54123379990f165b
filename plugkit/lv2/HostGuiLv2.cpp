/*
 * Passes the editor's requests on to the UI adapter and turns a missing adapter into a refusal:
 * false, null or -1, while release and load_program then do nothing. The adapter pointer is the
 * only state, and it is tested on each forwarded call, so set_ui takes effect from the next call
 * on.
 */
#include "plugkit/lv2/HostGuiLv2.h"

#include "plugkit/InfoKeys.h"
#include "plugkit/lv2/Lv2Ui.h"

namespace plugkit {

std::string HostGuiLv2::get_info_string(const std::string& key) const {
    return key == info_key::interface_standard ? interface_standard_text : "";
}

bool HostGuiLv2::can_take(int index, std::int32_t priority) {
    return _ui != nullptr && _ui->can_take(index, priority);
}

bool HostGuiLv2::take(int index, std::int32_t priority) {
    return _ui != nullptr && _ui->take(index, priority);
}

void HostGuiLv2::release(int index, std::int32_t priority) {
    if (_ui != nullptr) {
        _ui->release(index, priority);
    }
}

bool HostGuiLv2::set_param_and_notify(int index, float value, std::int32_t priority) {
    return _ui != nullptr && _ui->set_param_and_notify(index, value, priority);
}

void HostGuiLv2::load_program(const ProgramSlot& program, std::int32_t priority) {
    if (_ui != nullptr) {
        _ui->load_program(program, priority);
    }
}

// Callers must be ready for null, which is the answer until an adapter is set.
EditorChannelInterface* HostGuiLv2::use_editor_channel() {
    return _ui != nullptr ? &_ui->use_channel() : nullptr;
}

std::int32_t HostGuiLv2::resize_window(std::int32_t width, std::int32_t height) {
    return _ui != nullptr ? _ui->resize_window(width, height) : -1;
}

} // namespace plugkit
