#pragma once

#include <string>
#include <vector>

namespace plugkit {

// A named group of one or two pins that map to consecutive host channels.
class PinGroup {
public:
    explicit PinGroup(int nbr_pins = 0) : _pin_names(static_cast<std::size_t>(nbr_pins)) {}

    void set_name(const std::string& name) { _name = name; }
    const std::string& get_name() const { return _name; }
    void set_pin_name(int pin, const std::string& name) {
        _pin_names.at(static_cast<std::size_t>(pin)) = name;
    }
    int get_nbr_pins() const { return static_cast<int>(_pin_names.size()); }
    const std::string& get_pin_name(int pin) const {
        return _pin_names.at(static_cast<std::size_t>(pin));
    }

private:
    std::string _name;
    std::vector<std::string> _pin_names;
};

} // namespace plugkit
