/*
 * Replaces the plain and array forms of global operator new and delete with malloc and free,
 * adding one to the calling thread's counter for each request, even one that then fails. The
 * throwing forms share a helper, while the nothrow forms repeat its steps so that failure comes
 * back as null.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Per thread, so that helper threads of a test (or of the test framework) do not count.
thread_local std::size_t allocations = 0;

void* allocate(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would read as a failure here, so zero bytes become one.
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
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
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

std::size_t get_allocation_count() {
    return allocations;
}

} // namespace test_support
