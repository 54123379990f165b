#include "plugkit/jack/JackAppWindowX11.h"

#include "plugkit/GuiInterface.h"
#include "plugkit/ProductIdentity.h"
#include "widgetry/x11/WindowX11.h"

namespace plugkit {

namespace {

// The editor sizes its toolkit window itself.
constexpr widgetry::Point initial_window_size{100, 100};

widgetry::Point get_face_size(const GuiInterface& gui) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    gui.get_size(width, height);
    return {width, height};
}

} // namespace

JackAppWindowX11::JackAppWindowX11(GuiInterface& gui, const ProductIdentity& identity, int scale)
    : _gui(gui),
      _title(identity.product), _editor_names{identity.product, identity.get_window_class_prefix()},
      _scale(scale) {}

JackAppWindowX11::~JackAppWindowX11() {
    if (_open) {
        _gui.close();
    }
}

bool JackAppWindowX11::open() {
    // The toolkit window first: without a scale asked for, it reads the screen's.
    _gui.set_window(new widgetry::WindowX11(initial_window_size, _editor_names));
    if (_scale != 0) {
        _gui.set_scale(_scale);
    }
    _frame.emplace(_title, _title, get_face_size(_gui));
    if (!_frame->open()) {
        _frame.reset();
        return false;
    }
    _open = _gui.open(_frame->get_parent_handle()) == 0;
    return _open;
}

bool JackAppWindowX11::process_events() {
    const bool close_asked = _frame.has_value() && _frame->process_events();
    // The editor object owns the window; ask for it each time rather than keep a pointer.
    if (auto* window = dynamic_cast<widgetry::WindowX11*>(_gui.get_window())) {
        window->process_events();
    }
    return close_asked;
}

} // namespace plugkit
