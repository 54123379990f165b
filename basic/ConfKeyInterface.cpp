/*
 * Guards the names of keys: a slash or backslash is refused when a name is set, an empty name only
 * when the key is written.
 */
#include "basic/ConfKeyInterface.h"

#include <stdexcept>

namespace basic {

ConfKeyInterface::ConfKeyInterface(const std::string& name) : _name(name) {
    check_name_throw(name);
}

int ConfKeyInterface::do_write_to_string(std::string& out, int& level) const {
    if (_name.empty()) {
        throw std::runtime_error(
            "basic::ConfKeyInterface::do_write_to_string() : Key can't be anonymous.");
    }
    // A block writes its children through do_write_to_string, so the name test above runs for
    // nested keys too.
    do_write_key(out, level);
    return 0;
}

void ConfKeyInterface::set_name(const std::string& name) {
    // Checked first, so a refused name leaves the old one in place.
    check_name_throw(name);
    _name = name;
}

bool ConfKeyInterface::is_valid_name(const std::string& name) {
    return name.find_first_of("/\\") == std::string::npos;
}

void ConfKeyInterface::check_name_throw(const std::string& name) {
    if (!is_valid_name(name)) {
        throw std::runtime_error("basic::ConfKeyInterface::check_name_throw() : Invalid name.");
    }
}

} // namespace basic
