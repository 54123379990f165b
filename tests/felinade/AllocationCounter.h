#pragma once

#include <cstddef>

namespace felinade_test {

// Number of global operator new calls made by the whole test program so far. The program
// that links AllocationCounter.cpp replaces the global allocation functions to count them.
std::size_t get_allocation_count();

} // namespace felinade_test
