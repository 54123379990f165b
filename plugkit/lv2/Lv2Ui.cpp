/*
 * Runs a plug-in's editor inside an LV2 host's window and keeps the editor's own DSP object in
 * step with the plug-in through port writes and port events. Values arriving in port_event, as
 * plain floats or patch:Set messages, meet in show_port_value, which drops those for a parameter
 * the editor holds. Edits go the other way through set_param_and_notify, which claims the
 * parameter, stores the value, begins a touch and writes the control port. idle() later ends those
 * touches and asks for a fresh snapshot to make up for what was dropped. open() has to run before
 * get_widget has a window to give.
 */
#include "plugkit/lv2/Lv2Ui.h"

#include "plugkit/DspInterface.h"
#include "plugkit/GuiInterface.h"
#include "plugkit/NormalizedParamInterface.h"
#include "plugkit/commands/ParamValueRules.h"
#include "plugkit/commands/PluginCmdInterface.h"
#include "plugkit/lv2/Lv2AtomReader.h"
#include "plugkit/programs/ProgramSlot.h"
#include "sys/Clock.h"
#include "widgetry/window/WindowInterface.h"
#include "widgetry/x11/WindowX11.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace plugkit {

namespace {

namespace reader = lv2_atom_reader;

constexpr std::uint32_t float_protocol = 0;

DspInterface* init_dsp(DspInterface* dsp) {
    if (dsp == nullptr) {
        throw std::invalid_argument("plugkit::Lv2Ui::Lv2Ui(): no DSP object.");
    }
    dsp->init();
    return dsp;
}

} // namespace

// The initialisers depend on the member order in the class: init_dsp runs first, so the parameter
// count and the port map are read from an initialised object; _ports comes before the _urids that
// need its symbols, and _urids before the _channel that uses them. features.map is dereferenced
// here, so it must not be null.
Lv2Ui::Lv2Ui(DspInterface* dsp, GuiInterface* gui, LV2UI_Write_Function write,
             LV2UI_Controller controller, const HostFeatures& features,
             const std::string& plugin_uri)
    : _dsp(init_dsp(dsp)), _gui(gui), _write(write), _controller(controller), _features(features),
      _nbr_param(dsp->get_nbr_param()), _ports(*dsp),
      _urids(*features.map, plugin_uri, _ports.get_symbols()),
      _channel(*features.map, _urids, _nbr_param,
               [this](const LV2_Atom& message) { send_message(message); }),
      _scale_factor_key(features.map->map(features.map->handle, LV2_UI__scaleFactor)),
      _float_type(features.map->map(features.map->handle, LV2_ATOM__Float)) {
    _priorities.resize(_nbr_param);
    _gesture_ready.assign(static_cast<std::size_t>(_nbr_param), 1);
    _last_change_s.assign(static_cast<std::size_t>(_nbr_param), 0.0);
    // _gesture_ready lets an index in once at a time, so the list never outgrows this and
    // push_back does not reallocate.
    _open_gestures.reserve(static_cast<std::size_t>(_nbr_param));
}

// Members are destroyed after this body, so the channel and the ports still work while the editor
// closes. A throw skips the rest of the try block, yet both objects are deleted, the editor before
// the DSP object it displays.
Lv2Ui::~Lv2Ui() {
    try {
        // A host is never left with a touch begun.
        for (const int index : _open_gestures) {
            send_touch(index, false);
        }
        _gui->close();
        _dsp->exit();
    } catch (...) {
        // Destruction goes on.
    }
    delete _gui;
    delete _dsp;
}

void Lv2Ui::open() {
    _gui->init();
    if (_features.options != nullptr) {
        set_options(_features.options); // the host's scale, before the face is built
    }
    _gui->set_default_state();
    if (_gui->open(_features.parent) != 0) {
        throw std::runtime_error("plugkit::Lv2Ui::open(): cannot open the editor window.");
    }
    const auto* window = dynamic_cast<const widgetry::WindowX11*>(_gui->get_window());
    // An X11 UI's widget is its window id carried in a pointer.
    _widget = window != nullptr
                  ? reinterpret_cast<LV2UI_Widget>( // NOLINT(performance-no-int-to-ptr)
                        window->get_native_window())
                  : nullptr;
    tell_size();
    // A patch:Get: the plug-in answers with every value the effect uses and the channel's
    // whole snapshot.
    _channel.refresh();
}

void Lv2Ui::tell_size() {
    if (_features.resize == nullptr) {
        return;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    _gui->get_size(width, height);
    _features.resize->ui_resize(_features.resize->handle, width, height);
}

std::uint32_t Lv2Ui::set_options(const LV2_Options_Option* options) {
    std::uint32_t status = LV2_OPTIONS_SUCCESS;
    // A null array leaves the status at success. Errors are or-ed together, so one bad option does
    // not keep a later scale factor from being applied.
    for (const LV2_Options_Option* option = options; option != nullptr && option->key != 0;
         ++option) {
        if (option->key != _scale_factor_key) {
            status |= LV2_OPTIONS_ERR_BAD_KEY;
        } else if (option->type != _float_type || option->size != sizeof(float) ||
                   option->value == nullptr) {
            status |= LV2_OPTIONS_ERR_BAD_VALUE;
        } else {
            float factor = 0.0f;
            std::memcpy(&factor, option->value, sizeof(factor));
            set_scale_factor(factor);
        }
    }
    return status;
}

void Lv2Ui::set_scale_factor(float factor) {
    // The editor rounds the factor, so its scale is compared before and after: a step from 1.0 to
    // 1.1 that stays at scale 1 sends nothing.
    const int before = _gui->get_scale();
    _gui->set_scale(factor);
    const widgetry::WindowInterface* window = _gui->get_window();
    if (_gui->get_scale() != before && window != nullptr && window->is_open()) {
        tell_size();
    }
}

// One message to the plug-in's control port.
void Lv2Ui::send_message(const LV2_Atom& message) {
    _write(_controller, _ports.atom_in(), lv2_atom_total_size(&message), _urids.atom_event_transfer,
           &message);
}

int Lv2Ui::idle() {
    // Events come first, so a change made in this pass renews its parameter's time before
    // end_gestures looks at it.
    if (auto* window = dynamic_cast<widgetry::WindowX11*>(_gui->get_window())) {
        window->process_events();
    }
    end_gestures();
    return 0;
}

// ---------------------------------------------------------------- from the host

void Lv2Ui::port_event(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                       const void* buffer) {
    if (buffer == nullptr) {
        return;
    }
    // Control ports lie in one run from first_control up to atom_in, in parameter order: with
    // first_control at 4, port 7 is parameter 3.
    if (port >= _ports.first_control() && port < _ports.atom_in() && format == float_protocol &&
        size == sizeof(float)) {
        show_port_value(static_cast<int>(port - _ports.first_control()),
                        *static_cast<const float*>(buffer));
    } else if (port == _ports.atom_out() && format == _urids.atom_event_transfer &&
               size >= sizeof(LV2_Atom)) {
        const auto& atom = *static_cast<const LV2_Atom*>(buffer);
        // The size in the atom's header is checked against the bytes delivered: a 24-byte body
        // needs a size of at least 32, and 31 is dropped.
        if (sizeof(LV2_Atom) + atom.size <= size) {
            read_notification(atom);
        }
    }
}

// A parameter's value or a report of the editor channel; anything else, or anything cut short,
// is ignored.
void Lv2Ui::read_notification(const LV2_Atom& atom) {
    // The channel looks first and takes its patch:Put reports; only what it leaves can be a
    // parameter's patch:Set.
    const LV2_Atom_Object* object = reader::as_object(atom, _urids.atom_object, _urids.atom_blank);
    if (object == nullptr || _channel.read_report(*object) ||
        object->body.otype != _urids.patch_set) {
        return;
    }
    LV2_URID key = 0;
    float value = 0.0f;
    if (!reader::read(reader::find_property(*object, _urids.patch_property), _urids.atom_urid,
                      key) ||
        !reader::read(reader::find_property(*object, _urids.patch_value), _urids.atom_float,
                      value)) {
        return;
    }
    const auto found = std::find(_urids.params.begin(), _urids.params.end(), key);
    if (found != _urids.params.end()) {
        show_port_value(static_cast<int>(found - _urids.params.begin()), value);
    }
}

// A value from the host or the plug-in, shown unless the editor holds the parameter (the
// host then echoes what the editor wrote, or a change the plug-in also refuses).
void Lv2Ui::show_port_value(int index, float port_value) {
    // Only can_take is asked, not take, so showing a value makes no claim on the parameter.
    if (!is_param_index(index) || !can_take(index, priority::host)) {
        return;
    }
    NormalizedParamInterface& param = *_dsp->use_param(index);
    // Goes from port value to natural value to normalized value. The editor is then given
    // param.norm, which the parameter really holds, rather than this norm.
    const float norm = param.conv_nat_to_norm(_ports.from_port(index, port_value));
    param.apply_normalized(sanitize_norm(*_dsp, index, norm));
    _gui->param_changed(index, param.norm, priority::host);
}

// ---------------------------------------------------------------- command path

bool Lv2Ui::can_take(int index, std::int32_t prio) {
    return _priorities.can_take(index, sys::get_time_s(), prio);
}

bool Lv2Ui::take(int index, std::int32_t prio) {
    return _priorities.take(index, sys::get_time_s(), prio);
}

void Lv2Ui::release(int index, std::int32_t prio) {
    _priorities.release(index, prio);
}

bool Lv2Ui::set_param_and_notify(int index, float value, std::int32_t prio) {
    if (!is_param_index(index) || !take(index, prio)) {
        return false;
    }
    _dsp->use_param(index)->apply_normalized(sanitize_norm(*_dsp, index, value));
    _last_change_s[static_cast<std::size_t>(index)] = sys::get_time_s();
    auto& ready = _gesture_ready[static_cast<std::size_t>(index)];
    // The touch begins ahead of the first port write, so the host knows of the grab when the value
    // arrives. Further changes in the same gesture find ready at 0 and only write.
    if (ready != 0) {
        ready = 0;
        _open_gestures.push_back(index);
        send_touch(index, true);
    }
    write_port(index);
    return true;
}

void Lv2Ui::write_port(int index) {
    const NormalizedParamInterface& param = *_dsp->use_param(index);
    const auto value = static_cast<float>(_ports.to_port(index, param.nat));
    _write(_controller, _ports.first_control() + static_cast<std::uint32_t>(index), sizeof(value),
           float_protocol, &value);
}

// Each value needs its own claim, so a parameter held elsewhere keeps its value while the others
// load. Unlike set_param_and_notify, this begins no touch and tells the editor of each change.
void Lv2Ui::load_program(const ProgramSlot& program, std::int32_t prio) {
    const auto& values = program.use_values();
    // A program of 12 values for 10 parameters loads 10; one of 8 leaves the last two as they are.
    const int nbr = std::min(static_cast<int>(values.size()), _nbr_param);
    for (int i = 0; i < nbr; ++i) {
        if (take(i, prio)) {
            _dsp->use_param(i)->apply_normalized(sanitize_norm(*_dsp, i, values[i]));
            _gui->param_changed(i, _dsp->use_param(i)->norm, prio);
            write_port(i);
        }
    }
}

// The gesture end rule of every format (a priority-1 change could take the parameter), once
// the editor has left the parameter alone for gesture_quiet_s.
void Lv2Ui::end_gestures() {
    const double now = sys::get_time_s();
    bool ended = false;
    for (auto it = _open_gestures.begin(); it != _open_gestures.end();) {
        const double quiet = now - _last_change_s[static_cast<std::size_t>(*it)];
        // With gesture_quiet_s at 0.1, a last change at 10.00 s keeps the gesture open at 10.05 s
        // whatever the priorities say; at 10.12 s the priority test decides.
        if (quiet < gesture_quiet_s || !can_take(*it, priority::gesture_end_test)) {
            ++it;
            continue;
        }
        const int index = *it;
        it = _open_gestures.erase(it);
        _gesture_ready[static_cast<std::size_t>(index)] = 1;
        send_touch(index, false);
        ended = true;
    }
    // What the plug-in said during the gesture was not shown: ask again.
    if (ended) {
        _channel.refresh();
    }
}

void Lv2Ui::send_touch(int index, bool grabbed) {
    // ui:touch is optional; without it gestures are still tracked, since their end triggers the
    // refresh.
    if (_features.touch != nullptr) {
        _features.touch->touch(_features.touch->handle,
                               _ports.first_control() + static_cast<std::uint32_t>(index), grabbed);
    }
}

std::int32_t Lv2Ui::resize_window(std::int32_t width, std::int32_t height) {
    // A refusal by the host leaves the window as it was. Without ui:resize there is nobody to ask,
    // and the window is resized directly.
    if (_features.resize != nullptr &&
        _features.resize->ui_resize(_features.resize->handle, width, height) != 0) {
        return -1;
    }
    if (widgetry::WindowInterface* window = _gui->get_window()) {
        window->set_size(widgetry::Point{width, height});
    }
    return 0;
}

} // namespace plugkit
