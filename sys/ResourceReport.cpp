/*
 * Sends the message in five separate writes, so no string is built, but output from other threads
 * may land between them.
 */
#include "sys/DebugOutput.h"
#include "sys/Resource.h"

namespace sys {

void report_missing_resource(const char* type, const char* name) {
    write_debug_output("sys::get_resource: Error: couldn't load ressource. Name : ");
    write_debug_output(name);
    write_debug_output(", Type : ");
    write_debug_output(type);
    write_debug_output("\n");
}

} // namespace sys
