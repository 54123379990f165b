#pragma once

#include <cstddef>
#include <cstdint>

namespace basic {

// An object that writes itself to and reads itself from a block of bytes.
class SerializableInterface {
public:
    virtual ~SerializableInterface() = default;
    // 0 on success.
    virtual std::int32_t read(const std::uint8_t* data) = 0;
    // data holds at least get_size() bytes; 0 on success.
    virtual std::int32_t write(std::uint8_t* data) const = 0;
    virtual std::size_t get_size() const = 0;
};

} // namespace basic
