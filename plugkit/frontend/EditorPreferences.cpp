/*
 * Points the toolkit's mouse compatibility option at the maker's key path, through a static call.
 */
#include "plugkit/frontend/EditorPreferences.h"

#include "widgetry/controls/MouseCompatibility.h"

namespace plugkit {

void apply_editor_preferences(const ProductIdentity& identity) {
    widgetry::MouseCompatibility::set_key_path(get_editor_key_path(identity));
}

} // namespace plugkit
