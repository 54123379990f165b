#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plugkit {

// The text form of one control map entry in a configuration file: a data key named "id_"
// and the target, whose text is "cc_" and a controller number, "rpn_" or "nrpn_" and a
// parameter number (for example id_3 = cc_7, id_0 = nrpn_0), or "none" for a target that
// follows no controller (id_2 = none). Prefixes and "none" ignore letter case.
namespace control_map_text {

inline constexpr const char* target_prefix = "id_";
inline constexpr const char* cc_prefix = "cc_";
inline constexpr const char* rpn_prefix = "rpn_";
inline constexpr const char* nrpn_prefix = "nrpn_";
inline constexpr const char* no_controller_text = "none";
// The kind of a binding that binds nothing.
inline constexpr int no_controller = -1;

struct Binding {
    std::int32_t target = 0;
    // Controller number for a plain controller, 99 (NRPN), 101 (RPN), or no_controller.
    int kind = 0;
    // NRPN or RPN number; 0 for a plain controller.
    int number = 0;

    bool is_none() const { return kind == no_controller; }
};

// The binding of key name and text, or nothing when either is malformed. A number is
// decimal with at least one digit, may follow white space and a sign, ends at the first
// character that is not a digit and must lie in its range: targets 0 .. 2^31 - 1,
// controllers 0..127 but the six that carry (N)RPNs (6, 38, 98 to 101), RPN and NRPN numbers
// 0..16383. The text "none" (nothing else, letter case ignored) gives a binding whose kind
// is no_controller.
std::optional<Binding> parse(const std::string& name, const std::string& text);

// "id_" and the target.
std::string format_name(std::int32_t target);
// "nrpn_" / "rpn_" and the number for kinds 99 / 101, "none" for no_controller, otherwise
// "cc_" and the kind.
std::string format_text(int kind, int number);
// The controller of a key as people name it: "CC 7", "RPN 0", "NRPN 3".
std::string describe_key(std::int32_t key);

} // namespace control_map_text

} // namespace plugkit
