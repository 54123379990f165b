/*
 * Keeps the module's handle in an atomic that may be set and read from different threads; while it
 * is null, readers get the executable's handle.
 */
#include "sys/win32/ModuleInstance.h"

#include <atomic>

namespace sys {

namespace {

std::atomic<HINSTANCE> module_instance{nullptr};

} // namespace

HINSTANCE get_module_instance() {
    const HINSTANCE stored = module_instance.load(std::memory_order_acquire);
    return stored != nullptr ? stored : GetModuleHandleA(nullptr);
}

void set_module_instance(HINSTANCE instance) {
    module_instance.store(instance, std::memory_order_release);
}

} // namespace sys
