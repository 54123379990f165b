/*
 * Holds a bank's programs and converts them to and from one chunk of equally spaced records.
 * Untrusted bytes go through read_chunk, which lets check_chunk validate everything before read
 * changes the bank. For writing, the caller allocates get_size() bytes and passes them to write;
 * the programs must not change in between, as both derive the record size from them.
 */
#include "plugkit/programs/BankManager.h"

#include "plugkit/programs/ChunkBytes.h"

#include <algorithm>
#include <cstring>

namespace plugkit {

namespace {

constexpr std::size_t nbr_programs_pos = 0;
constexpr std::size_t record_size_pos = 4;

} // namespace

BankManager::BankManager() : _programs(1) {}

BankManager& BankManager::operator=(const BankManager& other) {
    if (&other == this) {
        return *this;
    }
    // Going from 3 programs to 5, the first 3 slots are overwritten in place and 2 are appended as
    // copies; going from 5 to 3, the last 2 are dropped first.
    const std::size_t kept = std::min(_programs.size(), other._programs.size());
    _programs.resize(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        _programs[i].copy_content_from(other._programs[i]);
    }
    _programs.insert(_programs.end(), other._programs.begin() + static_cast<std::ptrdiff_t>(kept),
                     other._programs.end());
    return *this;
}

// A negative count is taken as 0. Resizing can move the slots, so references from use_program must
// not be kept across it.
void BankManager::set_nbr_programs(int nbr_programs) {
    _programs.resize(static_cast<std::size_t>(std::max(nbr_programs, 0)));
}

ProgramSlot& BankManager::use_program(int index) {
    // A negative index becomes a huge unsigned value, so at() throws for it as well.
    return _programs.at(static_cast<std::size_t>(index));
}

const ProgramSlot& BankManager::use_program(int index) const {
    return _programs.at(static_cast<std::size_t>(index));
}

bool BankManager::check_chunk(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < header_size) {
        return false;
    }
    const std::uint64_t nbr_programs = chunk_bytes::read_u32(data + nbr_programs_pos);
    const std::uint64_t record_size = chunk_bytes::read_u32(data + record_size_pos);
    if (nbr_programs == 0 || nbr_programs > max_programs ||
        record_size < ProgramSlot::header_size) {
        return false;
    }
    // Division instead of 8 + N × S: the product of two 32-bit counts does not fit a
    // 32-bit target's size_t.
    if (nbr_programs > (size - header_size) / record_size) {
        return false;
    }
    for (std::uint64_t i = 0; i < nbr_programs; ++i) {
        const std::uint8_t* record = data + header_size + i * record_size;
        // A measured size of 0 marks a record that is invalid or does not fit in S bytes.
        if (ProgramSlot::measure_record(record, static_cast<std::size_t>(record_size)) == 0) {
            return false;
        }
    }
    return true;
}

std::int32_t BankManager::read_chunk(const std::uint8_t* data, std::size_t size) {
    return check_chunk(data, size) ? read(data) : -1;
}

std::int32_t BankManager::read(const std::uint8_t* data) {
    const std::uint32_t nbr_programs = chunk_bytes::read_u32(data + nbr_programs_pos);
    const std::size_t record_size = chunk_bytes::read_u32(data + record_size_pos);
    // Slots that remain are read into in place; only missing ones are newly built.
    _programs.resize(nbr_programs);
    for (std::size_t i = 0; i < _programs.size(); ++i) {
        _programs[i].read(data + header_size + i * record_size);
    }
    return 0;
}

std::int32_t BankManager::write(std::uint8_t* data) const {
    const std::size_t record_size = get_record_stride();
    chunk_bytes::write_u32(data + nbr_programs_pos, static_cast<std::uint32_t>(_programs.size()));
    chunk_bytes::write_u32(data + record_size_pos, static_cast<std::uint32_t>(record_size));
    for (std::size_t i = 0; i < _programs.size(); ++i) {
        std::uint8_t* record = data + header_size + i * record_size;
        const std::size_t written = _programs[i].get_size();
        _programs[i].write(record);
        // Fills the rest of a shorter record with zeros, so no leftover bytes of the caller's
        // buffer end up in the chunk.
        std::memset(record + written, 0, record_size - written);
    }
    return 0;
}

std::size_t BankManager::get_size() const {
    return header_size + _programs.size() * get_record_stride();
}

// Programs of 60 and 80 bytes give a stride of 80: the first record gets 20 bytes of padding and
// the chunk takes 8 + 2 × 80 = 168 bytes. An empty bank has stride 0.
std::size_t BankManager::get_record_stride() const {
    std::size_t stride = 0;
    for (const auto& program : _programs) {
        stride = std::max(stride, program.get_size());
    }
    return stride;
}

} // namespace plugkit
