#pragma once

#include <string>

namespace render {

// felinade-render --config FILE: a private preference folder, for the life of the object,
// whose autoload keys name FILE, so that a module created meanwhile loads it as its
// autoload would. The user's two MIDI options are copied in; nothing of the user's own
// preferences is changed. Throws RenderFailure(unreadable) when FILE cannot be read or the
// folder cannot be made.
class ConfigHome {
public:
    // maker and product: the module's vendor and effect names, which name its keys.
    ConfigHome(const std::string& config_file, const std::string& maker,
               const std::string& product);
    ~ConfigHome();
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

private:
    // Puts the user's folder back and removes the private one.
    void restore();

    std::string _folder;
    std::string _previous;
    bool _had_previous = false;
};

} // namespace render
