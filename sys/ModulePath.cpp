/*
 * Cuts a file name just after its last slash or backslash, whichever comes later, so "a\b/c" gives
 * "a\b/".
 */
#include "sys/ModulePath.h"

namespace sys {

std::string get_folder_part(const std::string& file_name) {
    const auto pos = file_name.find_last_of("/\\");
    return pos == std::string::npos ? std::string{} : file_name.substr(0, pos + 1);
}

} // namespace sys
