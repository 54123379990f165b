#pragma once

// Direct access to the current user's registry for the Windows tests: what a user or an
// installer would have set up, and what the module left behind.

#include <string>

namespace wintest {

// Writes a REG_SZ value (the whole text, NULs included, and a terminating NUL) below
// HKEY_CURRENT_USER\Software\<key> (keys created); true on success.
bool write_registry_text(const std::string& key, const std::string& name, const std::string& text);
// The text of a value below HKEY_CURRENT_USER\Software\<key>, or "<missing>".
std::string read_registry_text(const std::string& key, const std::string& name);
// Whether HKEY_CURRENT_USER\Software\<key> exists.
bool registry_key_exists(const std::string& key);
// Removes HKEY_CURRENT_USER\Software\<key> with everything below it.
void delete_registry_tree(const std::string& key);

} // namespace wintest
