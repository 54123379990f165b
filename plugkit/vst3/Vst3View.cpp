/*
 * Shows the plug-in's editor inside a window of the host and keeps the editor and the platform
 * clock in step with the host's calls. attached opens the editor and then starts the clock, whose
 * ticks go to the adapter; close stops the clock and then closes the editor, for removed,
 * forget_host, the destructor and failed starts alike. _host becomes null once the adapter goes,
 * so calls that can come later check it.
 */
#include "plugkit/vst3/Vst3View.h"

#include "plugkit/GuiInterface.h"
#include "plugkit/vst3/Vst3Component.h"
#include "plugkit/vst3/Vst3EditorHostInterface.h"
#include "sys/RoundingModeGuard.h"

#include <cstring>

namespace plugkit::vst3 {

Vst3View::Vst3View(UnknownInterface& owner, Vst3ViewOwnerInterface& owner_view,
                   Vst3EditorHostInterface& host, const ViewPlatformRecipe& platform)
    : _owner(owner), _owner_view(owner_view), _host(&host), _type(platform.type),
      _platform(platform.make_platform()) {
    _owner.add_ref();
}

Vst3View::~Vst3View() {
    close();
    // The owner hears of the end while the view's reference still holds it. release comes last,
    // because it may be the one that ends the owner.
    _owner_view.view_gone(*this);
    _owner.release();
}

TResult Vst3View::query_interface(const char* interface_id, void** obj) {
    if (interface_id == nullptr || obj == nullptr) {
        return no_interface(obj);
    }
    if (is_same_tuid(interface_id, UnknownInterface::iid) ||
        is_same_tuid(interface_id, PlugViewInterface::iid)) {
        // Both identifiers get the same pointer, so that the object has one identity for hosts
        // that compare pointers.
        return hand_out(static_cast<PlugViewInterface*>(this), obj);
    }
    if (is_same_tuid(interface_id, PlugViewContentScaleSupportInterface::iid)) {
        return hand_out(static_cast<PlugViewContentScaleSupportInterface*>(this), obj);
    }
    return no_interface(obj);
}

std::uint32_t Vst3View::release() {
    const std::uint32_t left = _refs.drop();
    if (left == 0) {
        delete this;
    }
    // left is a local copy, since no member may be read after delete this.
    return left;
}

TResult Vst3View::is_platform_type_supported(FIdString type) {
    return type != nullptr && std::strcmp(type, _type) == 0 ? result::ok : result::no;
}

TResult Vst3View::attached(void* parent, FIdString type) {
    if (parent == nullptr || is_platform_type_supported(type) != result::ok) {
        return result::invalid_argument;
    }
    if (_attached || _host == nullptr || _host->use_gui() == nullptr) {
        return result::no;
    }
    try {
        const sys::RoundingModeGuard guard;
        GuiInterface& gui = *_host->use_gui();
        _host->editor_opening();
        if (gui.open(parent) != 0) {
            return result::no;
        }
        // Set before the clock starts, so that close also closes the editor just opened when the
        // start fails or throws.
        _attached = true;
        // A host that hands its frame only after attaching gets the clock then (set_frame).
        if (!start_clock() && _frame != nullptr) {
            close();
            return result::no;
        }
    } catch (...) {
        close();
        return result::internal_error;
    }
    return result::ok;
}

TResult Vst3View::removed() {
    if (!_attached) {
        return result::no;
    }
    close();
    return result::ok;
}

bool Vst3View::start_clock() {
    widgetry::WindowInterface* window = _host->use_gui()->get_window();
    Vst3EditorHostInterface* host = _host;
    _clock_running =
        window != nullptr && _platform->attach(_frame, *window, [host] { host->editor_tick(); });
    return _clock_running;
}

void Vst3View::close() {
    // The clock stops first, so that no tick reaches an editor that is closing.
    _platform->detach();
    _clock_running = false;
    if (!_attached || _host == nullptr) {
        _attached = false;
        return;
    }
    // Cleared before the editor closes, so that a nested call of close returns at the check above.
    _attached = false;
    try {
        const sys::RoundingModeGuard guard;
        if (GuiInterface* gui = _host->use_gui()) {
            gui->close();
        }
        _host->editor_closed();
    } catch (...) {
        // The host hears nothing of it: the window is gone either way.
    }
}

void Vst3View::forget_host() {
    close();
    // Cleared only after close, which needs the adapter to close the editor and to report
    // editor_closed.
    _host = nullptr;
}

ViewRect Vst3View::get_fixed_size() const {
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (_host != nullptr && _host->use_gui() != nullptr) {
        _host->use_gui()->get_size(width, height);
    }
    return {0, 0, width, height};
}

TResult Vst3View::set_content_scale_factor(float factor) {
    if (_host == nullptr || _host->use_gui() == nullptr) {
        return result::no;
    }
    try {
        const sys::RoundingModeGuard guard;
        // The frame is asked for a new size only when the scale change really altered it. Without
        // a frame the scale still applies, and get_size reports the result.
        const ViewRect before = get_fixed_size();
        _host->use_gui()->set_scale(factor);
        ViewRect after = get_fixed_size();
        if (_frame != nullptr && (after.right != before.right || after.bottom != before.bottom)) {
            _frame->resize_view(this, &after);
        }
    } catch (...) {
        return result::internal_error;
    }
    return result::ok;
}

TResult Vst3View::get_size(ViewRect* size) {
    if (size == nullptr) {
        return result::invalid_argument;
    }
    if (_host == nullptr) {
        return result::no;
    }
    *size = get_fixed_size();
    return result::ok;
}

TResult Vst3View::on_size(ViewRect* new_size) {
    return new_size != nullptr ? result::ok : result::invalid_argument;
}

TResult Vst3View::set_frame(PlugFrameInterface* frame) {
    _frame = frame;
    // Makes up for a clock that attached could not start without a frame. A clock that already
    // runs is left as it is.
    if (_attached && !_clock_running && _frame != nullptr && !start_clock()) {
        close(); // the host offers no way to drive the editor
        return result::no;
    }
    return result::ok;
}

TResult Vst3View::check_size_constraint(ViewRect* rect) {
    if (rect == nullptr) {
        return result::invalid_argument;
    }
    // The corner stays and the far edges follow the face: with a 300 × 200 face, {10, 20, 500,
    // 500} becomes {10, 20, 310, 220}.
    const ViewRect fixed = get_fixed_size();
    rect->right = rect->left + fixed.right;
    rect->bottom = rect->top + fixed.bottom;
    return result::ok;
}

} // namespace plugkit::vst3
