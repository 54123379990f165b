/*
 * Wraps plug-in chunks in preset and bank containers and takes such containers apart again. The
 * writers lay down a header with an empty size field, add the name or the reserved bytes, then the
 * chunk, and fill in the size last. read passes bytes without the container magic on as a bare
 * chunk and leaves the rest to read_container, which branches on the kind. Files of parameter
 * values can be read but are not written here. read does not compare ids; that is a separate step,
 * belongs_to, on its result.
 */
#include "plugkit/programs/StateFile.h"

#include "plugkit/programs/BankManager.h"
#include "plugkit/programs/ChunkBytes.h"

#include <algorithm>
#include <cstdio>

namespace plugkit::state_file {

namespace {

constexpr std::size_t size_pos = 4;
constexpr std::size_t kind_pos = 8;
constexpr std::size_t version_pos = 12;
constexpr std::size_t id_pos = 16;
constexpr std::size_t plugin_version_pos = 20;
constexpr std::size_t count_pos = 24;
constexpr std::size_t name_pos = 28;
constexpr std::size_t program_payload_pos = name_pos + name_field_size; // 56
constexpr std::size_t bank_payload_pos = name_pos + bank_reserved_size; // 156
constexpr std::size_t magic_size = 4;
constexpr std::size_t value_size = 4;
// More values than any plug-in has: a count above it is a damaged file.
constexpr std::uint32_t max_values = 65536;

// The common header: the container's magic, the size of the rest, the kind, the format
// version, the owner and the count.
void write_header(std::vector<std::uint8_t>& out, std::uint32_t kind, const Owner& owner,
                  std::int32_t count) {
    // Discards what out held and leaves 28 zero bytes. The size field at 4 stays zero until
    // finish_with_chunk knows the final length.
    out.assign(name_pos, 0);
    chunk_bytes::write_u32(out.data(), container_magic);
    chunk_bytes::write_u32(out.data() + kind_pos, kind);
    chunk_bytes::write_u32(out.data() + version_pos, format_version);
    chunk_bytes::write_u32(out.data() + id_pos, owner.id);
    chunk_bytes::write_u32(out.data() + plugin_version_pos, owner.version);
    chunk_bytes::write_u32(out.data() + count_pos, static_cast<std::uint32_t>(count));
}

void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.resize(out.size() + 4);
    // The address is taken after the resize, because growing the vector may move its storage.
    chunk_bytes::write_u32(out.data() + out.size() - 4, value);
}

// Appends the chunk's size and the chunk, then fills in the size of what follows the size
// field.
void finish_with_chunk(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& chunk) {
    append_u32(out, static_cast<std::uint32_t>(chunk.size()));
    out.insert(out.end(), chunk.begin(), chunk.end());
    // The 8 bytes left out are the magic and the size field itself. A program file with a 100-byte
    // chunk is 60 + 100 = 160 bytes long and stores 152.
    chunk_bytes::write_u32(out.data() + size_pos, static_cast<std::uint32_t>(out.size() - 8));
}

// The zero-terminated text of a name field; a field without a zero ends at its end.
std::string read_name(const std::uint8_t* field) {
    const auto* end = std::find(field, field + name_field_size, std::uint8_t{0});
    return std::string(field, end);
}

// A view of the file's bytes from an offset on, which refuses to read past the end.
class Cursor {
public:
    Cursor(const std::vector<std::uint8_t>& bytes, std::size_t start)
        : _bytes(bytes), _start(start) {}

    // Each comparison guards the subtraction in the next, so nothing wraps, as a sum of pos and a
    // huge size from the file could. With 100 bytes and a start of 60, pos 30 and size 10 just fit
    // (30 <= 40, 10 <= 10), while size 11 does not.
    bool has(std::size_t pos, std::size_t size) const {
        return _start <= _bytes.size() && pos <= _bytes.size() - _start &&
               size <= _bytes.size() - _start - pos;
    }
    std::uint32_t u32(std::size_t pos) const { return chunk_bytes::read_u32(at(pos)); }
    // Neither at nor u32 checks the range: has must have accepted it before.
    const std::uint8_t* at(std::size_t pos) const { return _bytes.data() + _start + pos; }

private:
    // Held by reference, so the vector must outlive the cursor and keep its storage while pointers
    // from at are in use.
    const std::vector<std::uint8_t>& _bytes;
    std::size_t _start;
};

// The chunk at pos, whose size field comes first.
bool read_chunk(const Cursor& file, std::size_t pos, std::vector<std::uint8_t>& chunk,
                std::string& error) {
    if (!file.has(pos, 4)) {
        error = "is cut short";
        return false;
    }
    const std::uint32_t size = file.u32(pos);
    // The size comes from the file, so it is checked against the bytes present before assign
    // allocates and copies that much.
    if (!file.has(pos + 4, size)) {
        error = "is cut short";
        return false;
    }
    chunk.assign(file.at(pos + 4), file.at(pos + 4) + size);
    return true;
}

// One program of values starting at start: its own header, then its values. Its size on
// success.
std::size_t read_program_values(const std::vector<std::uint8_t>& bytes, std::size_t start,
                                ProgramValues& program, std::string& error) {
    // Positions below are relative to start, so the same code reads a lone program file and a
    // program inside a bank.
    const Cursor file(bytes, start);
    if (!file.has(0, program_payload_pos) || file.u32(0) != container_magic ||
        file.u32(kind_pos) != program_values_magic) {
        // The length test is repeated to tell the two causes apart: too few bytes for a header, or
        // a header with another magic or kind.
        error = file.has(0, program_payload_pos) ? "holds a program that is not a list of values"
                                                 : "is cut short";
        return 0;
    }
    const std::uint32_t count = file.u32(count_pos);
    // The limit also keeps the product below small: at most 65536 × 4 = 262144 bytes.
    if (count > max_values) {
        error = "holds an impossible number of values";
        return 0;
    }
    // Checked before the resize, so that a program cut short leaves name and values untouched.
    if (!file.has(program_payload_pos, std::size_t{count} * value_size)) {
        error = "is cut short";
        return 0;
    }
    program.name = read_name(file.at(name_pos));
    program.values.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        program.values[i] = chunk_bytes::read_f32(file.at(program_payload_pos + i * value_size));
    }
    // At least 56 even for a program without values, which leaves 0 free to mean failure.
    return program_payload_pos + std::size_t{count} * value_size;
}

bool read_container(const std::vector<std::uint8_t>& bytes, Contents& contents,
                    std::string& error) {
    const Cursor file(bytes, 0);
    if (!file.has(0, name_pos)) {
        error = "is cut short";
        return false;
    }
    // Set for every kind before the switch, since belongs_to relies on the id whatever the
    // container holds.
    contents.owner = {file.u32(id_pos), file.u32(plugin_version_pos)};
    const std::uint32_t count = file.u32(count_pos);
    switch (file.u32(kind_pos)) {
    case program_chunk_magic:
        contents.kind = Contents::Kind::program_chunk;
        if (!file.has(name_pos, name_field_size)) {
            error = "is cut short";
            return false;
        }
        contents.name = read_name(file.at(name_pos));
        return read_chunk(file, program_payload_pos, contents.chunk, error);
    case bank_chunk_magic:
        contents.kind = Contents::Kind::bank_chunk;
        return read_chunk(file, bank_payload_pos, contents.chunk, error);
    case program_values_magic: {
        contents.kind = Contents::Kind::program_values;
        contents.programs.resize(1);
        // The header of a file of values is at the same time its program's header, so the program
        // is read from offset 0 again.
        if (read_program_values(bytes, 0, contents.programs[0], error) == 0) {
            return false;
        }
        contents.name = contents.programs[0].name;
        return true;
    }
    case bank_values_magic: {
        contents.kind = Contents::Kind::bank_values;
        // The count is unsigned here, so a negative one from the file, such as -1, appears as
        // 0xFFFFFFFF and fails this test before anything is allocated.
        if (count > BankManager::max_programs) {
            error = "holds an impossible number of programs";
            return false;
        }
        contents.programs.resize(count);
        // The programs lie back to back, each with its own header, and a program's position is
        // known only once the one before it has been read. Two programs of 10 values take 56 + 40
        // = 96 bytes each: they start at 156 and 252, and the last ends at 348.
        std::size_t pos = bank_payload_pos;
        for (ProgramValues& program : contents.programs) {
            const std::size_t size = read_program_values(bytes, pos, program, error);
            if (size == 0) {
                return false;
            }
            pos += size;
        }
        return true;
    }
    default:
        error = "is a preset or bank file of an unknown kind";
        return false;
    }
}

} // namespace

std::vector<std::uint8_t> write_program(const Owner& owner, const std::string& name,
                                        std::int32_t nbr_params,
                                        const std::vector<std::uint8_t>& chunk) {
    std::vector<std::uint8_t> out;
    write_header(out, program_chunk_magic, owner, nbr_params);
    // One byte less than the field, so that the padding below adds at least one zero: a
    // 40-character name is cut to 27, which ends at byte 55 of 56.
    const std::size_t name_len = std::min(name.size(), name_field_size - 1);
    out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(name_len));
    out.resize(program_payload_pos, 0);
    finish_with_chunk(out, chunk);
    return out;
}

std::vector<std::uint8_t> write_bank(const Owner& owner, std::int32_t nbr_programs,
                                     const std::vector<std::uint8_t>& chunk) {
    std::vector<std::uint8_t> out;
    write_header(out, bank_chunk_magic, owner, nbr_programs);
    out.resize(bank_payload_pos, 0);
    finish_with_chunk(out, chunk);
    return out;
}

std::optional<Contents> read(const std::vector<std::uint8_t>& bytes, std::string& error) {
    error.clear();
    Contents contents;
    // The length is tested first because read_u32 needs four bytes. Shorter input, even an empty
    // file, therefore counts as a bare chunk and succeeds.
    if (bytes.size() < magic_size || chunk_bytes::read_u32(bytes.data()) != container_magic) {
        contents.chunk = bytes;
        return contents;
    }
    if (!read_container(bytes, contents, error)) {
        // Contents may be partly filled by now; the caller gets none of it, only error.
        return std::nullopt;
    }
    return contents;
}

std::string describe_id(std::uint32_t id) {
    std::string text = "'";
    // Goes from the top byte down, so 0x466C6E64 reads 'Flnd'. The first byte outside the
    // printable range drops the text gathered so far and gives the whole id in hexadecimal: 1
    // becomes 0x00000001, without quotes.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<char>((id >> shift) & 0xFF);
        // Bytes from 0x80 up fail whichever way char is signed: they are negative or above '~'.
        if (c < ' ' || c > '~') {
            char hex[16];
            std::snprintf(hex, sizeof(hex), "0x%08X", static_cast<unsigned>(id));
            return hex;
        }
        text += c;
    }
    return text + "'";
}

bool belongs_to(const Contents& contents, std::uint32_t own_id, std::string& why) {
    // A bare chunk carries no id, and its owner.id is merely the default 0, so the kind has to be
    // tested before the ids are compared.
    if (!contents.is_container() || contents.owner.id == own_id) {
        return true;
    }
    why = "belongs to another plug-in (id " + describe_id(contents.owner.id) + ", this one is " +
          describe_id(own_id) + ")";
    return false;
}

} // namespace plugkit::state_file
