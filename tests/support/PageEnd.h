#pragma once

// Two pages of memory, the second one unreadable: bytes placed to end at the first page's end
// make every read past them a crash, so a test shows a reader that runs past its input.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace test_support {

class PageEnd {
public:
    PageEnd() : _page(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        void* memory =
            mmap(nullptr, 2 * _page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            throw std::runtime_error("PageEnd: cannot map two pages");
        }
        _memory = static_cast<std::uint8_t*>(memory);
        mprotect(_memory + _page, _page, PROT_NONE);
    }
    ~PageEnd() { munmap(_memory, 2 * _page); }
    PageEnd(const PageEnd&) = delete;
    PageEnd& operator=(const PageEnd&) = delete;

    // bytes copied so that they end at the readable page's end (at most one page). Keep the
    // size a multiple of 8 where the reader needs aligned atoms.
    std::uint8_t* place(const std::vector<std::uint8_t>& bytes) {
        std::uint8_t* at = _memory + _page - bytes.size();
        std::memcpy(at, bytes.data(), bytes.size());
        return at;
    }

private:
    std::size_t _page;
    std::uint8_t* _memory = nullptr;
};

} // namespace test_support
