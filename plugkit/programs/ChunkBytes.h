#pragma once

#include <cstdint>
#include <cstring>

// Big-endian field access for the chunk format: integers most significant byte first, a
// float as its IEEE 754 single-precision bit pattern in the same order.
namespace plugkit::chunk_bytes {

inline std::uint32_t read_u32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

inline std::int16_t read_i16(const std::uint8_t* p) {
    return static_cast<std::int16_t>((std::uint16_t{p[0]} << 8) | std::uint16_t{p[1]});
}

inline float read_f32(const std::uint8_t* p) {
    const std::uint32_t bits = read_u32(p);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline void write_u32(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value >> 24);
    p[1] = static_cast<std::uint8_t>(value >> 16);
    p[2] = static_cast<std::uint8_t>(value >> 8);
    p[3] = static_cast<std::uint8_t>(value);
}

inline void write_i16(std::uint8_t* p, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    p[0] = static_cast<std::uint8_t>(bits >> 8);
    p[1] = static_cast<std::uint8_t>(bits);
}

inline void write_f32(std::uint8_t* p, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    write_u32(p, bits);
}

} // namespace plugkit::chunk_bytes
