/*
 * Checks and splits names and texts by plain string work, without touching storage, so both
 * platform implementations accept and refuse the same input.
 */
#include "sys/PersistentKeyListRules.h"

#include "sys/PersistentKeyList.h"

namespace sys::key_list {

// The explicit length 3 keeps the NUL in the search set; without it the string would end before
// the NUL.
bool is_safe_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::vector<std::string> split_path(const std::string& path) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start) {
            components.push_back(path.substr(start, end - start));
        }
        // At the last component end is path.size(), so start passes it and the loop stops. "a//b"
        // gives ends 1, 2 and 4, and the empty piece at 2 is skipped.
        start = end + 1;
    }
    return components;
}

bool is_storable_text(const std::string& text) {
    return text.size() <= PersistentKeyList::max_text_len && text.find('\0') == std::string::npos;
}

void drop_final_line_break(std::string& text) {
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
    }
}

} // namespace sys::key_list
