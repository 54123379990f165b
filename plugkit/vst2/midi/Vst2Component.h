#pragma once

namespace plugkit {

class Vst2EventHostInterface;

// A small base for the parts of the MIDI system that talk to the host through the VST 2
// adapter's plug-in object. The object is given once, after construction, and is not owned.
class Vst2Component {
public:
    virtual ~Vst2Component() = default;

    // Stores the plug-in object, then lets the component pass it on.
    void set_plugin(Vst2EventHostInterface* plugin) {
        _plugin = plugin;
        on_plugin_set(plugin);
    }
    Vst2EventHostInterface* use_plugin() const { return _plugin; }

protected:
    virtual void on_plugin_set(Vst2EventHostInterface* /*plugin*/) {}

private:
    Vst2EventHostInterface* _plugin = nullptr;
};

} // namespace plugkit
