/*
 * Converts one program between memory and its big-endian chunk record. measure_record does all the
 * bounds checking and read does none, so read_record runs the two in that order, and whoever calls
 * read directly must have measured the same bytes first. write does not check its buffer either:
 * the caller provides get_size() bytes. Writing uses the full 64-byte name field, while reading
 * also takes shorter ones.
 */
#include "plugkit/programs/ProgramSlot.h"

#include "plugkit/programs/ChunkBytes.h"

#include <algorithm>
#include <cstring>

namespace plugkit {

namespace {

constexpr std::size_t tag_pos = 0;
constexpr std::size_t name_len_pos = 4;
constexpr std::size_t nbr_values_pos = 6;
constexpr std::size_t extra_len_pos = 8;
constexpr std::size_t value_size = 4;

} // namespace

void ProgramSlot::set_name(const std::string& name) {
    _name = name.substr(0, static_cast<std::size_t>(max_name_len));
}

void ProgramSlot::copy_content_from(const ProgramSlot& other) {
    if (&other == this) {
        return;
    }
    _values = other._values;
    _extra = other._extra;
    _name = other._name;
}

std::size_t ProgramSlot::measure_record(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < header_size) {
        return 0;
    }
    const std::int16_t name_len = chunk_bytes::read_i16(data + name_len_pos);
    const std::int16_t nbr_values = chunk_bytes::read_i16(data + nbr_values_pos);
    // Negative lengths must go before the unsigned conversions below, where -1 would turn into a
    // huge count.
    if (name_len < 0 || name_len > name_field_len || nbr_values < 0) {
        return 0;
    }
    // 64-bit sum: at most 12 + 64 + 4 × 32767 + 2^32 - 1, no overflow.
    const std::uint64_t record_size = std::uint64_t{header_size} + std::uint64_t(name_len) +
                                      value_size * std::uint64_t(nbr_values) +
                                      chunk_bytes::read_u32(data + extra_len_pos);
    // With L = 64, V = 10 and E = 5 the record takes 12 + 64 + 40 + 5 = 121 bytes, so size = 120
    // gives 0. Bytes after the record are allowed.
    if (record_size > size) {
        return 0;
    }
    return static_cast<std::size_t>(record_size);
}

std::int32_t ProgramSlot::read_record(const std::uint8_t* data, std::size_t size) {
    // A valid record has at least its 12 header bytes, so 0 can only mean a refusal, and read has
    // not yet changed any member then.
    return measure_record(data, size) != 0 ? read(data) : -1;
}

std::int32_t ProgramSlot::read(const std::uint8_t* data) {
    _tag = chunk_bytes::read_u32(data + tag_pos);
    const auto name_len = static_cast<std::size_t>(chunk_bytes::read_i16(data + name_len_pos));
    const auto nbr_values = static_cast<std::size_t>(chunk_bytes::read_i16(data + nbr_values_pos));
    const std::size_t extra_len = chunk_bytes::read_u32(data + extra_len_pos);

    // The name ends at its zero byte, and never beyond the field or max_name_len characters.
    const auto* name = data + header_size;
    const std::size_t name_limit = std::min(name_len, std::size_t{max_name_len});
    const auto* name_end = std::find(name, name + name_limit, std::uint8_t{0});
    _name.assign(name, name_end);

    // The values follow the whole stored field, not the end of the text: with L = 10 and the name
    // "Pad" they start at byte 12 + 10 = 22.
    const auto* values = name + name_len;
    _values.resize(nbr_values);
    for (std::size_t i = 0; i < nbr_values; ++i) {
        _values[i] = chunk_bytes::read_f32(values + value_size * i);
    }
    const auto* extra = values + value_size * nbr_values;
    _extra.assign(extra, extra + extra_len);
    return 0;
}

std::int32_t ProgramSlot::write(std::uint8_t* data) const {
    chunk_bytes::write_u32(data + tag_pos, _tag);
    chunk_bytes::write_i16(data + name_len_pos, name_field_len);
    chunk_bytes::write_i16(data + nbr_values_pos, static_cast<std::int16_t>(_values.size()));
    chunk_bytes::write_u32(data + extra_len_pos, static_cast<std::uint32_t>(_extra.size()));

    // The bytes after the name's zero are not defined by the format; zero them so that the
    // same program always gives the same bytes.
    auto* name = data + header_size;
    std::memset(name, 0, static_cast<std::size_t>(name_field_len));
    // At most 63 of the 64 cleared bytes are overwritten, which keeps a terminating zero in the
    // field.
    std::memcpy(name, _name.data(), std::min(_name.size(), std::size_t{max_name_len}));

    auto* values = name + name_field_len;
    for (std::size_t i = 0; i < _values.size(); ++i) {
        chunk_bytes::write_f32(values + value_size * i, _values[i]);
    }
    // data() of an empty vector may be null, which memcpy does not allow even for a length of
    // zero.
    if (!_extra.empty()) {
        std::memcpy(values + value_size * _values.size(), _extra.data(), _extra.size());
    }
    return 0;
}

// Must stay equal to what write fills. It counts the fixed name field, not the name's length, so a
// program without values or extra bytes takes 12 + 64 = 76 bytes.
std::size_t ProgramSlot::get_size() const {
    return header_size + static_cast<std::size_t>(name_field_len) + value_size * _values.size() +
           _extra.size();
}

} // namespace plugkit
