#pragma once

#include <string>

namespace basic {

// Anything of the configuration key tree that writes itself as text.
//
// Writers append to out; level is the indentation level (one level is 3 spaces), taken by
// reference because a list of many values raises it for its items and lowers it again.
class ConfKeyStreamInterface {
public:
    virtual ~ConfKeyStreamInterface() = default;
    // Appends the text form; 0 on success.
    virtual int do_write_to_string(std::string& out, int& level) const = 0;
};

} // namespace basic
