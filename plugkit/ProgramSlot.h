#pragma once

#include "basic/SerializableInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugkit {

// A named set of normalized parameter values (internal index order) with optional extra
// bytes and a tag that travels with it through the chunk.
class ProgramSlot : public basic::SerializableInterface {
public:
    static constexpr int max_name_len = 63;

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
