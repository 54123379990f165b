#pragma once

#include "basic/SerializableInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugkit {

// A named set of normalized parameter values (internal index order) with optional extra
// bytes and a tag that travels with it through the chunk.
//
// Record layout (big-endian): tag u32, name field length L i16 (written as 64), value count
// V i16, extra length E u32, the name field (zero-terminated text), V floats, E bytes.
// read() trusts its bytes: check them with measure_record() first.
class ProgramSlot : public basic::SerializableInterface {
public:
    static constexpr int max_name_len = 63;
    static constexpr std::size_t header_size = 12;
    static constexpr std::int16_t name_field_len = max_name_len + 1;

    // Size of the record at data, or 0 when it is not a valid record within size bytes:
    // null data, a short header, L outside 0 .. 64, a negative V, or a record running past
    // the end. Reads nothing outside data[0 .. size - 1].
    static std::size_t measure_record(const std::uint8_t* data, std::size_t size);
    // Reads the record at data when measure_record accepts it: 0. Otherwise -1 and the
    // program is left as it was.
    std::int32_t read_record(const std::uint8_t* data, std::size_t size);

    std::vector<float>& use_values() { return _values; }
    const std::vector<float>& use_values() const { return _values; }
    std::vector<std::uint8_t>& use_extra() { return _extra; }
    const std::vector<std::uint8_t>& use_extra() const { return _extra; }
    // A longer name is cut to max_name_len characters.
    void set_name(const std::string& name);
    const std::string& get_name() const { return _name; }
    std::uint32_t get_tag() const { return _tag; }
    void set_tag(std::uint32_t tag) { _tag = tag; }
    std::size_t get_extra_len() const { return _extra.size(); }
    // Copies values, extra and name; keeps this program's tag.
    void copy_content_from(const ProgramSlot& other);

    std::int32_t read(const std::uint8_t* data) override;
    std::int32_t write(std::uint8_t* data) const override;
    std::size_t get_size() const override;

private:
    std::vector<float> _values;
    std::vector<std::uint8_t> _extra;
    std::string _name = "Default";
    std::uint32_t _tag = 0;
};

} // namespace plugkit
