#include "host/vst2host/ModuleLibrary.h"

namespace vst2host {

EntryFn ModuleLibrary::find_entry() const {
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* symbol = find_symbol(name)) {
            // Converting an object pointer to a function pointer is how every dynamic
            // loader hands out functions; POSIX guarantees it works.
            return reinterpret_cast<EntryFn>(symbol);
        }
    }
    return nullptr;
}

} // namespace vst2host
