#pragma once

#include <ostream>
#include <string>

namespace plugkit {

class DspInterface;

// What the bundle's descriptions take from the module recipe rather than from the DSP
// object.
struct Lv2BundleInfo {
    std::string uri;          // the plug-in
    std::string ui_uri;       // its X11 UI; empty: no UI is described
    std::string plugin_class; // such as "DelayPlugin" (lv2core)
    std::string dsp_binary;   // file names inside the bundle
    std::string ui_binary;
    std::string descriptions = "plugin.ttl";
    std::string presets = "presets.ttl";
};

// Writes the bundle's descriptions from the DSP object's own definitions (after its init):
// name, maker, version ("plugin_version" a.b -> minor a, micro b in hundredths), pin names,
// and per parameter its port symbol, name, range, default and unit (see Lv2PortMap); a
// parameter of whole numbers becomes an enumeration whose scale points are its display
// texts. The preset is the "Default" program: every normalized value 0. Every property the
// plug-in reports on its notify port is declared readable, every one its UI may set
// writable.
class Lv2TtlWriter {
public:
    Lv2TtlWriter(DspInterface& dsp, Lv2BundleInfo info);

    void write_manifest(std::ostream& out) const;
    void write_descriptions(std::ostream& out) const;
    void write_presets(std::ostream& out) const;

    // The preset's URI.
    std::string get_default_preset_uri() const { return _info.uri + "#preset-default"; }

private:
    void write_audio_ports(std::ostream& out, bool inputs, unsigned& index) const;
    void write_control_port(std::ostream& out, int param, unsigned index) const;
    void write_atom_port(std::ostream& out, bool input, unsigned index) const;
    void write_ui(std::ostream& out) const;
    void write_property_lists(std::ostream& out) const;
    void write_properties(std::ostream& out) const;
    // "<plugin URI>#<port symbol>": the property of a parameter's value on the notify port.
    std::string get_param_property(int index) const;

    DspInterface& _dsp;
    Lv2BundleInfo _info;
};

} // namespace plugkit
