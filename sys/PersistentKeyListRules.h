#pragma once

#include <string>
#include <vector>

// What every platform's persistent key list checks the same way: the error texts, which names
// stay inside their key, how a path splits into keys and which texts a value may hold.
namespace sys::key_list {

inline constexpr const char* open_error =
    "sys::PersistentKeyList::PersistentKeyList () : Cannot open path.";
inline constexpr const char* create_error =
    "sys::PersistentKeyList::PersistentKeyList () : Cannot create path.";

// Not empty, not "." or "..", and no "/", "\" or NUL: a key or value name that cannot reach
// another key or folder.
bool is_safe_name(const std::string& name);

// The components of a path with "/" between them, in order; empty components (leading,
// trailing or doubled separators) are skipped.
std::vector<std::string> split_path(const std::string& path);

// At most PersistentKeyList::max_text_len characters and no NUL.
bool is_storable_text(const std::string& text);

// Removes one final line break (LF or CR LF), which text editors and echo add to a value file.
void drop_final_line_break(std::string& text);

} // namespace sys::key_list
