#pragma once

#include "plugkit/ProductIdentity.h"
#include "widgetry/window/WindowNames.h"

namespace plugkit {

// The names of an editor's window in every plug-in format: "<maker> Audio Plug-in", class
// "<maker>AudioPlugin…". Only the adapters that open toolkit windows include this.
inline widgetry::WindowNames make_editor_window_names(const ProductIdentity& identity) {
    return {identity.get_window_title(), identity.get_window_class_prefix()};
}

} // namespace plugkit
