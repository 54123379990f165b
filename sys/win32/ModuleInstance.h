#pragma once

#include <windows.h>

namespace sys {

// The instance handle of the module that holds this code. The library attach hook stores it;
// before that, and in programs, it is the handle of the executable (GetModuleHandleA(nullptr)).
// Read by the resource lookup, the module's file name and the editor's window class.
HINSTANCE get_module_instance();
void set_module_instance(HINSTANCE instance);

} // namespace sys
