/*
 * Converts control map entries between their text form and a Binding. parse strips a known prefix
 * from the name and from the text, then reads the number behind it within the range for that kind;
 * any failure yields no binding at all. The format functions build the same spelling from numbers
 * without checking ranges, and describe_key makes a label for display that parse does not read.
 */
#include "plugkit/midi/ControlMapText.h"

#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiMessage.h"

#include <cstring>
#include <limits>
#include <string_view>

namespace plugkit::control_map_text {

namespace {

bool is_space(char c) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed. The
    // test does not depend on the locale.
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
char to_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Removes prefix from the front of text when text begins with it, ignoring letter case.
bool take_prefix(std::string_view& text, const char* prefix) {
    const std::size_t len = std::strlen(prefix);
    if (text.size() < len) {
        return false;
    }
    for (std::size_t i = 0; i < len; ++i) {
        // Only text is lowered, so prefix must be given in lower case. On a mismatch text stays
        // untouched, which lets parse try the next prefix on it.
        if (to_lower(text[i]) != prefix[i]) {
            return false;
        }
    }
    text.remove_prefix(len);
    return true;
}

// A decimal number of 0 .. limit at the start of text, after optional white space and sign;
// what follows the digits is ignored. "-0" reads as 0.
std::optional<std::int64_t> parse_number(std::string_view text, std::int64_t limit) {
    std::size_t pos = 0;
    while (pos < text.size() && is_space(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size() || !is_digit(text[pos])) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; pos < text.size() && is_digit(text[pos]); ++pos) {
        value = value * 10 + (text[pos] - '0');
        // Tested after each digit, so a long digit string cannot overflow value: before the next
        // step it is at most limit. With limit 127, "128" goes 1, 12, 128 and fails.
        if (value > limit) {
            return std::nullopt;
        }
    }
    // "-5" is refused here, while "-0" passes as 0.
    if (negative && value != 0) {
        return std::nullopt;
    }
    return value;
}

// The controllers that select and carry (N)RPN values: the input decoder takes them for that,
// so a plain binding of them never fires, and 99 and 101 as a kind would name NRPN 0 or
// RPN 0 instead.
bool is_parameter_number_controller(std::int64_t controller) {
    using namespace midi_msg;
    for (const int reserved :
         {cc_data_entry_msb, cc_data_entry_lsb, cc_nrpn_lsb, cc_nrpn_msb, cc_rpn_lsb, cc_rpn_msb}) {
        if (controller == reserved) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<Binding> parse(const std::string& name, const std::string& text) {
    std::string_view name_view(name);
    if (!take_prefix(name_view, target_prefix)) {
        return std::nullopt;
    }
    // Since parse_number ignores what follows the digits, "id_3x" names target 3 as well.
    const auto target = parse_number(name_view, std::numeric_limits<std::int32_t>::max());
    if (!target) {
        return std::nullopt;
    }

    std::string_view value_view(text);
    Binding binding;
    binding.target = static_cast<std::int32_t>(*target);
    if (take_prefix(value_view, no_controller_text)) {
        // Unlike the numbers, this word allows nothing after it, so "none " with a trailing space
        // is malformed.
        if (!value_view.empty()) {
            return std::nullopt;
        }
        binding.kind = no_controller;
        return binding;
    }
    if (take_prefix(value_view, cc_prefix)) {
        const auto controller = parse_number(value_view, midi_key::max_controller);
        if (!controller || is_parameter_number_controller(*controller)) {
            return std::nullopt;
        }
        // number keeps its default of 0, as a plain controller has none.
        binding.kind = static_cast<int>(*controller);
        return binding;
    }
    // "nrpn_" does not begin with "rpn_", so these two tests could stand in either order.
    if (take_prefix(value_view, rpn_prefix)) {
        binding.kind = midi_key::kind_rpn;
    } else if (take_prefix(value_view, nrpn_prefix)) {
        binding.kind = midi_key::kind_nrpn;
    } else {
        return std::nullopt;
    }
    const auto number = parse_number(value_view, midi_key::max_number);
    if (!number) {
        return std::nullopt;
    }
    binding.number = static_cast<int>(*number);
    return binding;
}

std::string format_name(std::int32_t target) {
    // A negative target gives a name such as "id_-1", which parse refuses.
    return target_prefix + std::to_string(target);
}

std::string format_text(int kind, int number) {
    if (kind == no_controller) {
        return no_controller_text;
    }
    if (kind == midi_key::kind_nrpn) {
        return nrpn_prefix + std::to_string(number);
    }
    if (kind == midi_key::kind_rpn) {
        return rpn_prefix + std::to_string(number);
    }
    // number is ignored here. The reserved controllers are written too, but parse does not take
    // them back: "cc_6" yields nothing.
    return cc_prefix + std::to_string(kind);
}

std::string describe_key(std::int32_t key) {
    // Kinds 99 and 101 stand for the numbered parameters, so they must be tested before the key is
    // named as a plain controller.
    const int kind = midi_key::get_kind(key);
    if (kind == midi_key::kind_nrpn) {
        return "NRPN " + std::to_string(midi_key::get_number(key));
    }
    if (kind == midi_key::kind_rpn) {
        return "RPN " + std::to_string(midi_key::get_number(key));
    }
    return "CC " + std::to_string(kind);
}

} // namespace plugkit::control_map_text
