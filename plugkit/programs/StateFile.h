#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The preset and bank files that hosts exchange: a program file ("fxp") or a bank file
// ("fxb"), each a container that names the plug-in it belongs to by its unique id. All fields
// are big-endian; docs/state-format.md gives the bytes.
//
// Program file: 'CcnK', the size of what follows that field, 'FPCh' (an opaque program chunk)
// or 'FxCk' (a list of parameter values), the format version 1, the plug-in's id and version,
// the parameter count, a 28-byte program name, then the chunk's size and the chunk, or the
// values. Bank file: 'CcnK', size, 'FBCh' or 'FxBk', format version, id, version, the program
// count, 128 reserved bytes, then the chunk's size and the chunk, or one program file per
// program.
//
// Earlier versions wrote the bare chunk, which never begins with 'CcnK' (a program record
// begins with its tag, 0 here; a bank chunk with its program count, at most 128): anything
// else is read as such a chunk.
namespace plugkit::state_file {

inline constexpr std::uint32_t container_magic = 0x43636E4B;      // 'CcnK'
inline constexpr std::uint32_t program_chunk_magic = 0x46504368;  // 'FPCh'
inline constexpr std::uint32_t program_values_magic = 0x4678436B; // 'FxCk'
inline constexpr std::uint32_t bank_chunk_magic = 0x46424368;     // 'FBCh'
inline constexpr std::uint32_t bank_values_magic = 0x46784268;    // 'FxBk'
inline constexpr std::uint32_t format_version = 1;
inline constexpr std::size_t name_field_size = 28;
// Bytes before a program file's chunk or values; before a bank file's chunk or programs.
inline constexpr std::size_t program_header_size = 60;
inline constexpr std::size_t bank_header_size = 160;
inline constexpr std::size_t bank_reserved_size = 128;

// The version that the VST 2 effect record of every plug-in of this framework gives, and so
// the version its front ends write into their files.
inline constexpr std::uint32_t framework_plugin_version = 1;

// The plug-in a file belongs to: its VST 2 unique id and its version as its VST 2 effect
// record gives them.
struct Owner {
    std::uint32_t id = 0;
    std::uint32_t version = 0;
};

// One program of a file of values: its name and its values in the host's parameter order.
struct ProgramValues {
    std::string name;
    std::vector<float> values;
};

// What a file holds.
struct Contents {
    enum class Kind { bare_chunk, program_chunk, bank_chunk, program_values, bank_values };

    Kind kind = Kind::bare_chunk;
    Owner owner;                         // containers only
    std::string name;                    // program files: the name in the header
    std::vector<std::uint8_t> chunk;     // bare_chunk, program_chunk, bank_chunk
    std::vector<ProgramValues> programs; // program_values (one), bank_values

    bool is_container() const { return kind != Kind::bare_chunk; }
    bool is_bank() const { return kind == Kind::bank_chunk || kind == Kind::bank_values; }
};

// A program file holding chunk, the state of one program named name (cut to 27 bytes) of a
// plug-in with nbr_params parameters.
std::vector<std::uint8_t> write_program(const Owner& owner, const std::string& name,
                                        std::int32_t nbr_params,
                                        const std::vector<std::uint8_t>& chunk);
// A bank file holding chunk, the state of a bank of nbr_programs programs.
std::vector<std::uint8_t> write_bank(const Owner& owner, std::int32_t nbr_programs,
                                     const std::vector<std::uint8_t>& chunk);

// Reads the bytes of a file. A container must be whole: a field, a chunk or a program that
// runs past the end, an unknown kind, or a count below 0 (above 128 programs or 65 536 values
// per program) gives nothing, with error saying what is wrong ("is cut short", ...). Reads
// nothing outside bytes.
std::optional<Contents> read(const std::vector<std::uint8_t>& bytes, std::string& error);

// A unique id as people write it: 'Flnd' when its four bytes are printable, else hexadecimal.
std::string describe_id(std::uint32_t id);
// False for a container of another plug-in than the one of unique id own_id, with why naming
// both ids; true for a bare chunk or a container of that plug-in.
bool belongs_to(const Contents& contents, std::uint32_t own_id, std::string& why);

} // namespace plugkit::state_file
