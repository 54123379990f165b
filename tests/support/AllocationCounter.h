#pragma once

#include <cstddef>

namespace test_support {

// Calls of the global operator new made by the calling thread so far. A test program that uses
// it links AllocationCounter.cpp, which replaces the global allocation functions to count them.
std::size_t get_allocation_count();

// The calls of the global operator new made on the creating thread while it lives.
class AllocationCounter {
public:
    AllocationCounter() : _start(get_allocation_count()) {}
    std::size_t get_count() const { return get_allocation_count() - _start; }

private:
    std::size_t _start;
};

} // namespace test_support
