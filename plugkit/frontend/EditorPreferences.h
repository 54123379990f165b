#pragma once

#include "plugkit/ProductIdentity.h"

#include <string>

namespace plugkit {

// The key path below which the editor's toolkit keeps its options ("MouseCompatibility"): the
// maker's key, the same in every format.
inline std::string get_editor_key_path(const ProductIdentity& identity) {
    return identity.maker;
}

// Makes that key path the toolkit's. Every adapter calls it on the editor's thread before it
// opens the editor's window.
void apply_editor_preferences(const ProductIdentity& identity);

} // namespace plugkit
