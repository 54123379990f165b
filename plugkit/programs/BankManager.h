#pragma once

#include "basic/SerializableInterface.h"
#include "plugkit/programs/ProgramSlot.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plugkit {

// An ordered list of programs; a new bank holds one default program.
//
// Bank chunk (big-endian): program count N u32, record size S u32, then N program records,
// record i at 8 + i × S. Every program of a bank normally has the same record size; writing
// uses the largest one as S so that no record can overrun its neighbour.
// read() trusts its bytes: check them with check_chunk() first.
class BankManager : public basic::SerializableInterface {
public:
    static constexpr std::size_t header_size = 8;
    // Most programs a bank chunk may hold: a VST 2 bank's customary 128. A larger count is
    // refused as malformed, so a small chunk cannot make the bank allocate without limit.
    static constexpr std::uint32_t max_programs = 128;

    BankManager();
    BankManager(const BankManager& other) = default;
    // Copies program by program into the existing slots (each keeps its tag); programs beyond
    // this bank's count arrive as whole copies, surplus ones are destroyed.
    BankManager& operator=(const BankManager& other);

    // New programs at the end are default programs; surplus programs at the end are destroyed.
    void set_nbr_programs(int nbr_programs);
    int get_nbr_programs() const { return static_cast<int>(_programs.size()); }
    // index in 0 .. get_nbr_programs() - 1; throws std::out_of_range otherwise.
    ProgramSlot& use_program(int index);
    const ProgramSlot& use_program(int index) const;

    // True when the size bytes at data hold a bank chunk that read() can take whole: a
    // header, 1 <= N <= max_programs, N records of S bytes within size (no overflow of N × S), and
    // each record valid and no larger than S. Reads nothing outside data[0 .. size - 1].
    static bool check_chunk(const std::uint8_t* data, std::size_t size);
    // Reads the chunk when check_chunk accepts it: 0. Otherwise -1 and the bank is left as
    // it was.
    std::int32_t read_chunk(const std::uint8_t* data, std::size_t size);

    std::int32_t read(const std::uint8_t* data) override;
    std::int32_t write(std::uint8_t* data) const override;
    std::size_t get_size() const override;

private:
    std::size_t get_record_stride() const;

    std::vector<ProgramSlot> _programs;
};

} // namespace plugkit
