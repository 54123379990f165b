#pragma once

#include "plugkit/DspInterface.h"

#include <cstdint>
#include <memory>

namespace plugkit {

// The settings part of every DSP object: owns the settings manager from construction to
// destruction, answers use_setting_mgr with it, and offers the settings initialisation that
// the DSP object runs at the end of its init.
class SettingDspMixin : public virtual DspInterface {
public:
    SettingDspMixin();
    ~SettingDspMixin() override;
    SettingDspMixin(const SettingDspMixin&) = delete;
    SettingDspMixin& operator=(const SettingDspMixin&) = delete;

    const SettingMgr* use_setting_mgr() const override;
    SettingMgr* use_setting_mgr() override;

protected:
    // Sets the manager up for this DSP object and registers, when the host services offer
    // them, the MIDI manager and then the parameter order map as its clients. 0, or the
    // first non-zero result (the result of init).
    std::int32_t init_settings();

private:
    std::unique_ptr<SettingMgr> _setting_mgr;
};

} // namespace plugkit
