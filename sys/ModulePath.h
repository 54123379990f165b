#pragma once

#include <string>

namespace sys {

// Full file name of the module (shared library or executable) that holds this code; empty
// when the system cannot tell.
std::string get_module_file_name();

// The folder part of a file name, keeping its final separator ("/a/b/c.so" -> "/a/b/");
// empty when the name has no separator.
std::string get_folder_part(const std::string& file_name);

} // namespace sys
