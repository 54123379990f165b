#include "widgetry/controls/MouseCompatibility.h"

#include "sys/PersistentKeyList.h"

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace widgetry {

namespace {

constexpr const char* value_name = "MouseCompatibility";
constexpr std::int32_t not_read = -1;

std::atomic<std::int32_t> current_mode{not_read};
std::string& use_key_path() {
    static std::string key_path; // editor thread only
    return key_path;
}

// The decimal integer at the start of text (after blanks, with an optional sign), as "%d"
// reads it; false when none is there.
bool parse_leading_int(const std::string& text, long& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    value = std::strtol(begin, &end, 10);
    return end != begin;
}

} // namespace

std::int32_t MouseCompatibility::read(const std::string& key_path) {
    std::int32_t mode = relative;
    try {
        sys::PersistentKeyList keys(key_path, true);
        std::string text;
        long value = 0;
        if (keys.read_value(value_name, text) == 0 && parse_leading_int(text, value) &&
            (value == relative || value == absolute)) {
            mode = static_cast<std::int32_t>(value);
        } else {
            keys.write_value(value_name, std::to_string(relative));
        }
    } catch (const std::runtime_error&) {
        // No key list: the default holds.
    }
    current_mode.store(mode);
    return mode;
}

std::int32_t MouseCompatibility::get() {
    const std::int32_t mode = current_mode.load();
    if (mode != not_read) {
        return mode;
    }
    return use_key_path().empty() ? relative : read(use_key_path());
}

void MouseCompatibility::set_key_path(const std::string& key_path) {
    use_key_path() = key_path;
}

void MouseCompatibility::set(std::int32_t mode) {
    current_mode.store(mode);
}

} // namespace widgetry
