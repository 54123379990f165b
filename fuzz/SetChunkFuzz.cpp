// The chunk readers behind effSetChunk: any bytes either are rejected without changing the
// bank or program, or are read and then survive a write -> read round trip byte for byte.
// The first byte chooses a preset (odd) or a bank (even) chunk; the rest is the chunk.

#include "plugkit/programs/BankManager.h"
#include "plugkit/programs/ProgramSlot.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const basic::SerializableInterface& obj) {
    Bytes bytes(obj.get_size());
    obj.write(bytes.data());
    return bytes;
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A bank like the adapter's: two programs with values, extra bytes and tags.
plugkit::BankManager make_bank() {
    plugkit::BankManager bank;
    bank.set_nbr_programs(2);
    for (int p = 0; p < 2; ++p) {
        auto& program = bank.use_program(p);
        program.use_values().assign(6, 0.25f * static_cast<float>(p));
        program.set_tag(static_cast<std::uint32_t>(p) + 7);
    }
    return bank;
}

template <typename Target, typename Read>
void check(Target target, const std::uint8_t* data, std::size_t size, Read read) {
    const Bytes before = bytes_of(target);
    if (read(target, data, size) != 0) {
        require(bytes_of(target) == before);
        return;
    }
    const Bytes written = bytes_of(target);
    Target again;
    require(read(again, written.data(), written.size()) == 0);
    require(bytes_of(again) == written);
}

} // namespace

// NOLINTNEXTLINE(readability-identifier-naming): the name libFuzzer calls
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool preset = (data[0] & 1) != 0;
    // A copy of exactly the chunk's bytes, so that any read past its end is caught.
    const Bytes chunk(data + 1, data + size);
    const std::uint8_t* bytes = chunk.empty() ? nullptr : chunk.data();
    if (preset) {
        check(make_bank().use_program(1), bytes, chunk.size(),
              [](plugkit::ProgramSlot& p, const std::uint8_t* d, std::size_t n) {
                  return p.read_record(d, n);
              });
    } else {
        check(make_bank(), bytes, chunk.size(),
              [](plugkit::BankManager& b, const std::uint8_t* d, std::size_t n) {
                  return b.read_chunk(d, n);
              });
    }
    return 0;
}
