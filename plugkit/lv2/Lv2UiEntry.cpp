/*
 * Connects the C functions an LV2 host calls to the Lv2Ui object behind its handle. find_features
 * and make_window supply what is needed to build that object; afterwards the callbacks cast the
 * handle back to Lv2Ui, and cleanup deletes it. Exceptions are stopped in the idle, option-setting
 * and port callbacks, since they must not travel into the host's C code.
 */
#include "plugkit/lv2/Lv2UiEntry.h"

#include "plugkit/frontend/EditorPreferences.h"
#include "plugkit/frontend/EditorWindowNames.h"
#include "widgetry/x11/WindowX11.h"

#include <lv2/urid/urid.h>

#include <cstring>

namespace plugkit::lv2_ui_entry {

namespace {

// The toolkit window starts at 100 × 100; the editor object sizes it.
constexpr widgetry::Point initial_window_size{100, 100};

int idle(LV2UI_Handle ui) {
    try {
        return static_cast<Lv2Ui*>(ui)->idle();
    } catch (...) {
        // After a failure the answer is still 0, so the host goes on calling and a later pass can
        // succeed.
        return 0;
    }
}

// Needs static storage, because extension_data hands the host a pointer to it.
constexpr LV2UI_Idle_Interface idle_interface{idle};

// Nothing is reported back: the scale factor is the host's own.
std::uint32_t get_options(LV2_Handle /*ui*/, LV2_Options_Option* /*options*/) {
    return LV2_OPTIONS_ERR_UNKNOWN;
}

// The options interface is shared with plug-ins, hence the LV2_Handle type; what is expected here
// is the UI's own handle.
std::uint32_t set_options(LV2_Handle ui, const LV2_Options_Option* options) {
    try {
        return static_cast<Lv2Ui*>(ui)->set_options(options);
    } catch (...) {
        return LV2_OPTIONS_ERR_UNKNOWN;
    }
}

constexpr LV2_Options_Interface options_interface{get_options, set_options};

} // namespace

Lv2Ui::HostFeatures find_features(const LV2_Feature* const* features) {
    Lv2Ui::HostFeatures found;
    // The array ends at a null pointer, and a null array gives the defaults. Other URIs are passed
    // over. map stays null when it is not offered, and Lv2Ui's constructor dereferences it, so it
    // has to be checked before.
    for (std::size_t i = 0; features != nullptr && features[i] != nullptr; ++i) {
        const LV2_Feature& feature = *features[i];
        if (std::strcmp(feature.URI, LV2_URID__map) == 0) {
            found.map = static_cast<const LV2_URID_Map*>(feature.data);
        } else if (std::strcmp(feature.URI, LV2_UI__parent) == 0) {
            found.parent = feature.data;
        } else if (std::strcmp(feature.URI, LV2_UI__resize) == 0) {
            found.resize = static_cast<const LV2UI_Resize*>(feature.data);
        } else if (std::strcmp(feature.URI, LV2_UI__touch) == 0) {
            found.touch = static_cast<const LV2UI_Touch*>(feature.data);
        } else if (std::strcmp(feature.URI, LV2_OPTIONS__options) == 0) {
            found.options = static_cast<const LV2_Options_Option*>(feature.data);
        }
    }
    return found;
}

widgetry::WindowInterface* make_window(const ProductIdentity& identity) {
    // The knobs' mouse option is kept where every format keeps it.
    apply_editor_preferences(identity);
    return new widgetry::WindowX11(initial_window_size, make_editor_window_names(identity));
}

// Deleting runs ~Lv2Ui, which may still end open touches, so the host's touch feature must stay
// valid until this returns.
void cleanup(LV2UI_Handle ui) {
    delete static_cast<Lv2Ui*>(ui);
}

void port_event(LV2UI_Handle ui, std::uint32_t port, std::uint32_t size, std::uint32_t format,
                const void* buffer) {
    try {
        static_cast<Lv2Ui*>(ui)->port_event(port, size, format, buffer);
    } catch (...) {
        // The value is not shown.
    }
}

const void* extension_data(const char* uri) {
    if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0) {
        return &idle_interface;
    }
    if (uri != nullptr && std::strcmp(uri, LV2_OPTIONS__interface) == 0) {
        return &options_interface;
    }
    return nullptr;
}

} // namespace plugkit::lv2_ui_entry
