#pragma once

namespace basic {

class ConfKeyMulti;

// A framework object that keeps its preferences in a configuration file.
class SettingClientInterface {
public:
    virtual ~SettingClientInterface() = default;
    // Adds the client's own keys to block; 0 on success, negative otherwise.
    virtual int save_settings(ConfKeyMulti& block) = 0;
    // Reads the client's own keys from the file's root block. Unknown keys are ignored;
    // missing keys succeed.
    virtual int load_settings(const ConfKeyMulti& block) = 0;
};

} // namespace basic
