#pragma once

#include <atomic>
#include <cstddef>

namespace test_support {

// Counts the calls of the global operator new made on the thread that created it, while it
// lives. A test program that uses it links AllocationCounter.cpp, which replaces the global
// allocation functions.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t get_count() const;

private:
    std::size_t _start;
};

} // namespace test_support
