/*
 * Writes an LV2 bundle's Turtle texts to streams: the manifest, the full descriptions and one
 * preset. write_descriptions drives the smaller writers and passes a running port index through
 * audio, control and atom ports, so the numbers come out in Lv2PortMap's order. Symbols and port
 * scaling are also taken from Lv2PortMap, which keeps the text in step with the adapter. The DSP
 * object is read during each write, so its pins and parameters must be registered by then.
 */
#include "plugkit/lv2/Lv2TtlWriter.h"

#include "plugkit/DspInterface.h"
#include "plugkit/InfoKeys.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/PinGroup.h"
#include "plugkit/lv2/Lv2ChannelProperties.h"
#include "plugkit/lv2/Lv2PortMap.h"
#include "plugkit/programs/ProgramSlot.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace plugkit {

namespace {

constexpr int text_len = 64;
constexpr double hundredths = 100.0;

// Opens all three documents, because a Turtle prefix holds only in the document that declares it.
// A term from a further vocabulary needs its line here first, or the text no longer parses.
constexpr const char* prefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                                 "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                 "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                                 "@prefix log: <http://lv2plug.in/ns/ext/log#> .\n"
                                 "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
                                 "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                                 "@prefix patch: <http://lv2plug.in/ns/ext/patch#> .\n"
                                 "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
                                 "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                 "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                 "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                 "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
                                 "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                 "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
                                 "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                 "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                 "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
                                 "@prefix work: <http://lv2plug.in/ns/ext/worker#> .\n\n";

// Room the host gives each atom port: the longest channel message (a file path) with its
// event header, twice.
constexpr int atom_buffer_size = 8192;

// A decimal literal (Turtle reads "120" as an integer, "120.0" as a decimal).
std::string decimal(double value) {
    std::array<char, text_len> text{};
    // Six fixed decimals: 120 becomes "120.000000", and anything finer is rounded away, so
    // 0.0000004 becomes "0.000000".
    std::snprintf(text.data(), text.size(), "%.6f", value);
    return text.data();
}

// A Turtle string literal.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Without the backslash a quote in a name would end the literal early. Other characters
        // pass unchanged, so the text must be a single line, as this form of literal cannot hold a
        // line break.
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Matches the unit text exactly. An empty result, as for "Hz", makes write_control_port leave the
// unit out. units:pc belongs with the factor of 100 that Lv2PortMap applies for the same "%" text;
// the two must change together.
std::string unit_of(const std::string& unit) {
    if (unit == "%") {
        return "units:pc";
    }
    if (unit == "BPM") {
        return "units:bpm";
    }
    return {};
}

// Takes the natural value, not the port value: no Lv2PortMap factor may be applied before the
// call.
std::string display_text(const NormalizedParamInterface& param, double nat) {
    std::array<char, text_len> text{};
    param.conv_nat_to_str(text.data(), text_len, nat);
    return text.data();
}

} // namespace

Lv2TtlWriter::Lv2TtlWriter(DspInterface& dsp, Lv2BundleInfo info)
    : _dsp(dsp), _info(std::move(info)) {}

// Gives each resource only its type, its binary or the plug-in it applies to, and an rdfs:seeAlso
// to the document with the rest, so a host can list plug-ins without reading the full
// descriptions.
void Lv2TtlWriter::write_manifest(std::ostream& out) const {
    out << prefixes;
    out << "<" << _info.uri << ">\n    a lv2:Plugin ;\n    lv2:binary <" << _info.dsp_binary
        << "> ;\n    rdfs:seeAlso <" << _info.descriptions << "> .\n\n";
    // An empty UI URI means a bundle without a UI. write_descriptions and write_ui make the same
    // test, so that no document refers to a UI the others leave out.
    if (!_info.ui_uri.empty()) {
        out << "<" << _info.ui_uri << ">\n    a ui:X11UI ;\n    ui:binary <" << _info.ui_binary
            << "> ;\n    rdfs:seeAlso <" << _info.descriptions << "> .\n\n";
    }
    // The subject must be the URI that write_presets uses, or the label and values there would
    // belong to another resource.
    out << "<" << get_default_preset_uri() << ">\n    a pset:Preset ;\n    lv2:appliesTo <"
        << _info.uri << "> ;\n    rdfs:seeAlso <" << _info.presets << "> .\n";
}

void Lv2TtlWriter::write_descriptions(std::ostream& out) const {
    const double version = _dsp.get_info_double(info_key::plugin_version);
    const double major = std::floor(version);
    // LV2 has only a minor and a micro version, so the whole part of the number goes to the minor
    // one. Version 1.15 gives minor 1 and micro 15; rounding is needed because 1.15 - 1 times 100
    // comes out just below 15 in floating point, and a plain cast would give 14.
    const auto minor = static_cast<long>(major);
    const auto micro = std::lround((version - major) * hundredths);
    const std::string name = _dsp.get_info_string(info_key::plugin_name);

    out << prefixes;
    out << "<" << _info.uri << "#project>\n    a doap:Project ;\n    doap:name " << quoted(name)
        << " ;\n    doap:maintainer [ foaf:name "
        << quoted(_dsp.get_info_string(info_key::manufacturer)) << " ] .\n\n";
    out << "<" << _info.uri << "#in>\n    a pg:StereoGroup, pg:InputGroup ;\n"
        << "    lv2:symbol \"in\" ;\n    rdfs:label \"Input\" .\n\n";
    out << "<" << _info.uri << "#out>\n    a pg:StereoGroup, pg:OutputGroup ;\n"
        << "    lv2:symbol \"out\" ;\n    rdfs:label \"Output\" .\n\n";
    // This statement stays open until the " ." after the last port. Whatever is written in between
    // must continue it with predicates ending in " ;", which is why write_properties and write_ui,
    // whose output starts new subjects, run only after it is closed.
    out << "<" << _info.uri << ">\n    a lv2:Plugin, lv2:" << _info.plugin_class << " ;\n"
        << "    doap:name " << quoted(name) << " ;\n"
        << "    lv2:project <" << _info.uri << "#project> ;\n"
        << "    lv2:minorVersion " << minor << " ;\n    lv2:microVersion " << micro << " ;\n"
        << "    lv2:requiredFeature urid:map ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable, opts:options, log:log, work:schedule ;\n"
        << "    lv2:extensionData state:interface, work:interface ;\n";
    write_property_lists(out);
    if (!_info.ui_uri.empty()) {
        out << "    ui:ui <" << _info.ui_uri << "> ;\n";
    }
    out << "    lv2:port ";
    // With 2 inputs, 2 outputs and 10 parameters the controls get 4 to 13, the atom input 14 and
    // the atom output 15, the same numbers Lv2PortMap answers. Changing the order of these calls
    // means changing the map too.
    unsigned index = 0;
    write_audio_ports(out, true, index);
    write_audio_ports(out, false, index);
    for (int i = 0; i < _dsp.get_nbr_param(); ++i) {
        write_control_port(out, i, index++);
    }
    write_atom_port(out, true, index++);
    // Audio and control ports write their own trailing comma, which is valid because the atom
    // ports always follow. write_atom_port writes none, so the one between the two atom ports is
    // added here.
    out << " , ";
    write_atom_port(out, false, index);
    out << " .\n";
    write_properties(out);
    write_ui(out);
}

std::string Lv2TtlWriter::get_param_property(int index) const {
    // The fragment equals the symbol of the parameter's control port. Names must differ in more
    // than case and punctuation: "Gain +" and "Gain -" would both become "gain__" and share one
    // property.
    return _info.uri + "#" + Lv2PortMap::make_symbol(Lv2PortMap::get_name(*_dsp.use_param(index)));
}

// What the plug-in reports on its notify port (the parameters' values and the editor
// channel's snapshot) and what may be set: a parameter's property as its port, and the
// channel's commands.
void Lv2TtlWriter::write_property_lists(std::ostream& out) const {
    const auto write_list = [&](const char* predicate, bool writable) {
        out << "    " << predicate << " ";
        // Empty before the first entry and a comma afterwards, so the list never starts or ends
        // with a comma, whichever channel properties the flag lets through.
        const char* separator = "";
        for (int i = 0; i < _dsp.get_nbr_param(); ++i) {
            out << separator << "<" << get_param_property(i) << ">";
            separator = " ,\n        ";
        }
        for (const Lv2ChannelProperty& property : lv2_channel_properties) {
            // Parameters go into both lists, whereas a channel property enters a list only if its
            // own flag for that direction is set.
            if (writable ? property.writable : property.readable) {
                out << separator << "<" << _info.uri << "#" << property.name << ">";
                separator = " ,\n        ";
            }
        }
        out << " ;\n";
    };
    write_list("patch:readable", false);
    write_list("patch:writable", true);
}

// Declares each property that write_property_lists can name, using the same URIs; a property added
// to one must be added to the other, or a host finds a URI without label and range.
void Lv2TtlWriter::write_properties(std::ostream& out) const {
    for (int i = 0; i < _dsp.get_nbr_param(); ++i) {
        out << "\n<" << get_param_property(i) << ">\n    a lv2:Parameter ;\n    rdfs:label "
            << quoted(Lv2PortMap::get_name(*_dsp.use_param(i)))
            << " ;\n    rdfs:range atom:Float .\n";
    }
    for (const Lv2ChannelProperty& property : lv2_channel_properties) {
        out << "\n<" << _info.uri << "#" << property.name << ">\n    a lv2:Parameter ;\n"
            << "    rdfs:label " << quoted(property.label) << " ;\n    rdfs:range <"
            << property.range << "> .\n";
    }
}

// The index is taken by reference and moves on by one per pin, so the outputs and then the
// controls carry on from where this stops.
void Lv2TtlWriter::write_audio_ports(std::ostream& out, bool inputs, unsigned& index) const {
    static constexpr std::array<const char*, 2> sides = {"pg:left", "pg:right"};
    const int nbr_groups = inputs ? _dsp.get_nbr_in_groups() : _dsp.get_nbr_out_groups();
    for (int g = 0; g < nbr_groups; ++g) {
        const PinGroup& group = inputs ? _dsp.use_in_group(g) : _dsp.use_out_group(g);
        for (int p = 0; p < group.get_nbr_pins(); ++p) {
            const std::string& pin = group.get_pin_name(p);
            out << "[\n        a lv2:AudioPort, " << (inputs ? "lv2:InputPort" : "lv2:OutputPort")
                << " ;\n        lv2:index " << index++ << " ;\n        lv2:symbol "
                << quoted(Lv2PortMap::make_symbol(pin)) << " ;\n        lv2:name " << quoted(pin)
                << " ;\n        pg:group <" << _info.uri << (inputs ? "#in" : "#out") << ">";
            // Only a group of exactly two pins has a left and a right, which also keeps p within
            // the two entries of sides.
            if (group.get_nbr_pins() == 2) {
                out << " ;\n        lv2:designation " << sides[static_cast<std::size_t>(p)];
            }
            out << "\n    ] , ";
        }
    }
}

void Lv2TtlWriter::write_control_port(std::ostream& out, int index_param, unsigned index) const {
    const Lv2PortMap ports(_dsp);
    const NormalizedParamInterface& param = *_dsp.use_param(index_param);
    const std::string name = Lv2PortMap::get_name(param);
    // The range is found by converting the two ends of the normalized scale, so the conversion has
    // to rise from 0 to 1 for minimum and maximum to come out in order. A "%" parameter with
    // natural range 0 to 1 and default 0.5 is written as minimum 0, default 50 and maximum 100.
    const double lo = param.conv_norm_to_nat(0.0f);
    const double hi = param.conv_norm_to_nat(1.0f);
    const double def = param.conv_norm_to_nat(param.norm_default);
    out << "[\n        a lv2:InputPort, lv2:ControlPort ;\n        lv2:index " << index
        << " ;\n        lv2:symbol " << quoted(Lv2PortMap::make_symbol(name))
        << " ;\n        lv2:name " << quoted(name) << " ;\n        lv2:default "
        << decimal(ports.to_port(index_param, def)) << " ;\n        lv2:minimum "
        << decimal(ports.to_port(index_param, lo)) << " ;\n        lv2:maximum "
        << decimal(ports.to_port(index_param, hi));
    const std::string unit = unit_of(Lv2PortMap::get_unit(param));
    if (!unit.empty()) {
        out << " ;\n        units:unit " << unit;
    }
    if (param.get_type() == 1) {
        out << " ;\n        lv2:portProperty lv2:integer, lv2:enumeration";
        // One labelled point per whole value, both ends included: a range of 0 to 3 gives four.
        // Rounding the ends keeps the last point when the conversion yields 2.9999 instead of 3.
        for (long v = std::lround(lo); v <= std::lround(hi); ++v) {
            out << " ;\n        lv2:scalePoint [ rdfs:label "
                << quoted(display_text(param, static_cast<double>(v))) << " ; rdf:value "
                << decimal(static_cast<double>(v)) << " ]";
        }
    }
    out << "\n    ] , ";
}

// Both directions share this text; only the input announces time:Position, since the tempo comes
// from the host. The ports are optional to connect, so the adapter must be ready to run without
// their buffers.
void Lv2TtlWriter::write_atom_port(std::ostream& out, bool input, unsigned index) const {
    out << "[\n        a atom:AtomPort, " << (input ? "lv2:InputPort" : "lv2:OutputPort")
        << " ;\n        atom:bufferType atom:Sequence ;\n        atom:supports midi:MidiEvent, "
        << (input ? "time:Position, " : "") << "patch:Message ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n"
        << "        rsz:minimumSize " << atom_buffer_size << " ;\n        lv2:index " << index
        << " ;\n        lv2:symbol " << (input ? "\"control\"" : "\"notify\"")
        << " ;\n        lv2:name " << (input ? "\"Control\"" : "\"Notify\"") << "\n    ]";
}

void Lv2TtlWriter::write_ui(std::ostream& out) const {
    if (_info.ui_uri.empty()) {
        return;
    }
    out << "\n<" << _info.ui_uri << ">\n    a ui:X11UI ;\n"
        << "    lv2:requiredFeature urid:map, ui:idleInterface ;\n"
        << "    lv2:optionalFeature ui:parent, ui:resize, ui:touch, opts:options ;\n"
        << "    lv2:extensionData ui:idleInterface, opts:interface ;\n"
        << "    opts:supportedOption ui:scaleFactor ;\n"
        << "    ui:portNotification [\n        ui:plugin <" << _info.uri
        << "> ;\n        lv2:symbol \"notify\" ;\n        ui:protocol atom:eventTransfer\n"
        << "    ] .\n";
}

void Lv2TtlWriter::write_presets(std::ostream& out) const {
    const Lv2PortMap ports(_dsp);
    out << prefixes;
    out << "<" << get_default_preset_uri() << ">\n    a pset:Preset ;\n    lv2:appliesTo <"
        << _info.uri << "> ;\n    rdfs:label " << quoted(ProgramSlot().get_name())
        << " ;\n    lv2:port ";
    for (int i = 0; i < _dsp.get_nbr_param(); ++i) {
        const NormalizedParamInterface& param = *_dsp.use_param(i);
        // Here the comma goes before each entry but the first, as nothing follows the last one.
        // The host finds the port by its symbol, so the symbol is built exactly as in
        // write_control_port, and the value is a port value, with "%" parameters scaled by 100.
        out << (i > 0 ? " , " : "") << "[\n        lv2:symbol "
            << quoted(Lv2PortMap::make_symbol(Lv2PortMap::get_name(param)))
            << " ;\n        pset:value " << decimal(ports.to_port(i, param.conv_norm_to_nat(0.0f)))
            << "\n    ]";
    }
    out << " .\n";
}

} // namespace plugkit
