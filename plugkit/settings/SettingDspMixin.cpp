/*
 * Creates the settings manager together with the DSP object and later connects it to the clients
 * that the host offers.
 */
#include "plugkit/settings/SettingDspMixin.h"

#include "plugkit/HostDspInterface.h"
#include "plugkit/commands/ParamReorder.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/settings/SettingMgr.h"

namespace plugkit {

SettingDspMixin::SettingDspMixin() : _setting_mgr(std::make_unique<SettingMgr>()) {}

// Defined here, where SettingMgr is a complete type, as unique_ptr needs to delete it.
SettingDspMixin::~SettingDspMixin() = default;

const SettingMgr* SettingDspMixin::use_setting_mgr() const {
    return _setting_mgr.get();
}

SettingMgr* SettingDspMixin::use_setting_mgr() {
    return _setting_mgr.get();
}

std::int32_t SettingDspMixin::init_settings() {
    HostDspInterface* host = get_host();
    MidiMgr* midi_mgr = host != nullptr ? host->use_midi_mgr() : nullptr;
    ParamReorder* param_reorder = host != nullptr ? host->use_param_reorder() : nullptr;

    // The manager has to know its DSP object before clients join. A non-zero status skips the
    // remaining steps and is returned.
    std::int32_t status = _setting_mgr->init(*this);
    if (status == 0 && midi_mgr != nullptr) {
        status = _setting_mgr->add_client(*midi_mgr);
    }
    if (status == 0 && param_reorder != nullptr) {
        status = _setting_mgr->add_client(*param_reorder);
    }
    return status;
}

} // namespace plugkit
