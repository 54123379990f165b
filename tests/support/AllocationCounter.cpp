#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t allocations = 0;
thread_local int active_counters = 0;

void* allocate(std::size_t size) {
    if (active_counters > 0) {
        ++allocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace test_support {

AllocationCounter::AllocationCounter() : _start(allocations) {
    ++active_counters;
}

AllocationCounter::~AllocationCounter() {
    --active_counters;
}

std::size_t AllocationCounter::get_count() const {
    return allocations - _start;
}

} // namespace test_support
