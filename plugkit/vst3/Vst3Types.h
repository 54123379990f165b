#pragma once

// The basic types of the VST 3 binary interface as this plug-in speaks it on Linux x86_64 and
// Windows x64: result codes (their values differ per platform), identifiers (their byte order
// differs per platform) and the scalar types of the records.

#include <array>
#include <cstdint>

namespace plugkit::vst3 {

static_assert(sizeof(void*) == 8, "the VST 3 declarations are written for 64-bit targets");

using TResult = std::int32_t;
using TBool = std::uint8_t;
using Char16 = char16_t; // one UTF-16 code unit; never wchar_t (4 bytes on Linux)
using ParamId = std::uint32_t;
using ParamValue = double;
using SampleRate = double;
using Samples = std::int64_t;
using SpeakerArrangement = std::uint64_t;
using MediaType = std::int32_t;
using BusDirection = std::int32_t;
using BusType = std::int32_t;
using IoMode = std::int32_t;
using UnitId = std::int32_t;
using CtrlNumber = std::int16_t;

inline constexpr int string128_units = 128;
using String128 = Char16[string128_units];

// Result codes: small integers on Linux, the COM codes on Windows.
namespace result {
#if defined(_WIN32)
inline constexpr TResult ok = 0; // kResultOk, also kResultTrue
inline constexpr TResult no = 1; // kResultFalse: a valid call answered "no"
inline constexpr TResult no_interface = static_cast<TResult>(0x80004002u);
inline constexpr TResult invalid_argument = static_cast<TResult>(0x80070057u);
inline constexpr TResult not_implemented = static_cast<TResult>(0x80004001u);
inline constexpr TResult internal_error = static_cast<TResult>(0x80004005u);
inline constexpr TResult not_initialized = static_cast<TResult>(0x8000FFFFu);
inline constexpr TResult out_of_memory = static_cast<TResult>(0x8007000Eu);
#else
inline constexpr TResult ok = 0;
inline constexpr TResult no = 1; // kResultFalse: a valid call answered "no"
inline constexpr TResult no_interface = -1;
inline constexpr TResult invalid_argument = 2;
inline constexpr TResult not_implemented = 3;
inline constexpr TResult internal_error = 4;
inline constexpr TResult not_initialized = 5;
inline constexpr TResult out_of_memory = 6;
#endif
} // namespace result

// A 16-byte identifier (TUID) as it lies in memory.
using Tuid = std::array<char, 16>;

// The identifier written as four 32-bit words. On Linux the words lie in memory most
// significant byte first; on Windows in COM GUID order (the first word, then the two halves of
// the second, least significant byte first; the last two words most significant byte first).
// Either way the identifier prints as the same 32 hexadecimal digits, which hosts use to match
// projects across platforms.
constexpr Tuid make_tuid(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4) {
    const auto byte = [](std::uint32_t word, int shift) {
        return static_cast<char>(static_cast<std::uint8_t>(word >> shift));
    };
#if defined(_WIN32)
    return {byte(l1, 0),  byte(l1, 8),  byte(l1, 16), byte(l1, 24), byte(l2, 16), byte(l2, 24),
            byte(l2, 0),  byte(l2, 8),  byte(l3, 24), byte(l3, 16), byte(l3, 8),  byte(l3, 0),
            byte(l4, 24), byte(l4, 16), byte(l4, 8),  byte(l4, 0)};
#else
    return {byte(l1, 24), byte(l1, 16), byte(l1, 8),  byte(l1, 0),  byte(l2, 24), byte(l2, 16),
            byte(l2, 8),  byte(l2, 0),  byte(l3, 24), byte(l3, 16), byte(l3, 8),  byte(l3, 0),
            byte(l4, 24), byte(l4, 16), byte(l4, 8),  byte(l4, 0)};
#endif
}

// Whether 16 raw bytes (an identifier from the host, never null) equal id.
bool is_same_tuid(const char* bytes, const Tuid& id);

// The 32 hexadecimal digits (capitals) an identifier prints as on this platform.
std::array<char, 33> tuid_to_text(const char* bytes);

} // namespace plugkit::vst3
