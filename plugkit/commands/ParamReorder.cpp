/*
 * Keeps two arrays that translate between the host's parameter order and the internal one, and
 * saves and restores that order as a list of texts. init must come first: it fixes the parameter
 * count that sizes both arrays and starts with the identity order. Loading turns the stored list
 * into optional texts and leaves it to set_order to repair whatever is invalid, so a damaged list
 * still yields a complete order.
 */
#include "plugkit/commands/ParamReorder.h"

#include "basic/ConfKeyContentMulti.h"
#include "basic/ConfKeyContentString.h"
#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"
#include "plugkit/DspInterface.h"
#include "plugkit/NormalizedParamInterface.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace plugkit {

namespace {

// Longest text of one saved item, without its terminator.
constexpr int max_item_len = 255;

// The decimal integer at the start of text (leading blanks, an optional sign, digits), or
// nullopt when no digit was read. Saturates instead of overflowing.
std::optional<long long> read_leading_int(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long value = 0;
    bool has_digit = false;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) != 0; ++pos) {
        has_digit = true;
        // Growth stops once the value reaches INT_MAX, but the remaining digits are still
        // consumed. "99999999999" stops at 9999999999, which fits in a long long and is above any
        // valid index.
        if (value < INT_MAX) {
            value = value * 10 + (text[pos] - '0');
        }
    }
    if (!has_digit) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

void ParamReorder::init(DspInterface& dsp) {
    // The pointer is kept for save_settings, which reads the parameter names through it, so dsp
    // must outlive this use.
    _dsp = &dsp;
    _count = dsp.get_nbr_param();
    // With no items, every position is free and keeps its own index, which is the identity.
    set_order({});
}

int ParamReorder::to_host(int internal_index) const {
    if (internal_index < 0 || internal_index >= _count) {
        return internal_index;
    }
    return _host_of_internal[static_cast<std::size_t>(internal_index)];
}

int ParamReorder::to_internal(int host_index) const {
    if (host_index < 0 || host_index >= _count) {
        return host_index;
    }
    return _internal_of_host[static_cast<std::size_t>(host_index)];
}

// Works in three passes, each filling only what the earlier ones left free. With 4 parameters and
// the items "2_a" and "2_b", position 0 takes index 2 and the duplicate is skipped. Positions 1
// and 3 then keep their own indices, and position 2 gets the remaining index 0, giving the order
// 2, 1, 0, 3.
void ParamReorder::set_order(const std::vector<std::optional<std::string>>& items) {
    const auto count = static_cast<std::size_t>(_count);
    std::vector<std::int32_t> host_of(count, unassigned);
    std::vector<std::int32_t> internal_of(count, unassigned);
    const auto assign = [&](std::size_t host, std::size_t internal) {
        internal_of[host] = static_cast<std::int32_t>(internal);
        host_of[internal] = static_cast<std::int32_t>(host);
    };

    // Items that name a valid internal index not yet taken.
    for (std::size_t k = 0; k < count && k < items.size(); ++k) {
        if (!items[k]) {
            continue;
        }
        const auto index = read_leading_int(*items[k]);
        // The range is tested on the long long, before the cast, so a huge or negative number
        // cannot turn into a valid index.
        if (index && *index >= 0 && *index < _count &&
            host_of[static_cast<std::size_t>(*index)] == unassigned) {
            assign(k, static_cast<std::size_t>(*index));
        }
    }
    // Positions and indices both left free keep each other.
    for (std::size_t j = 0; j < count; ++j) {
        if (internal_of[j] == unassigned && host_of[j] == unassigned) {
            assign(j, j);
        }
    }
    // Remaining positions take the remaining indices in ascending order.
    std::size_t cursor = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (internal_of[k] != unassigned) {
            continue;
        }
        // This search cannot run past the end: assign fills one position and one index together,
        // so a free position means a free index remains. Indices below cursor are all taken, so it
        // never has to go back.
        while (host_of[cursor] != unassigned) {
            ++cursor;
        }
        assign(k, cursor);
        ++cursor;
    }
    _host_of_internal = std::move(host_of);
    _internal_of_host = std::move(internal_of);
}

int ParamReorder::save_settings(basic::ConfKeyMulti& block) {
    basic::ConfKeyContentMulti list;
    for (int k = 0; k < _count; ++k) {
        const int internal = to_internal(k);
        char name[max_item_len + 1] = {};
        _dsp->use_param(internal)->get_name(name, max_item_len + 1);
        std::string item = std::to_string(internal) + "_" + name;
        // Cutting at the end shortens only the name; the leading index, which is all that loading
        // reads, survives.
        item.resize(std::min(item.size(), std::size_t{max_item_len}));
        list.add_elt(basic::ConfKeyContentString(item));
    }
    basic::ConfKeyData key(setting_key);
    key.set_content(list);
    block.set_key(key);
    return 0;
}

int ParamReorder::load_settings(const basic::ConfKeyMulti& block) {
    const int found = block.find_data(setting_key);
    // Without the key, the current order stays as it is and the call still answers 0; content that
    // is not a list is treated the same way below.
    if (found < 0) {
        return 0;
    }
    const auto& content =
        static_cast<const basic::ConfKeyData&>(block.use_key(found)).use_content();
    const auto* list = dynamic_cast<const basic::ConfKeyContentMulti*>(&content);
    if (list == nullptr) {
        return 0;
    }
    std::vector<std::optional<std::string>> items;
    for (int k = 0; k < list->get_nbr_elt(); ++k) {
        const auto* text = dynamic_cast<const basic::ConfKeyContentString*>(&list->use_elt(k));
        // An element that is not a text still occupies its place, since dropping it would shift
        // every later item to the wrong host position.
        items.push_back(text != nullptr ? std::optional<std::string>(text->get_text())
                                        : std::nullopt);
    }
    set_order(items);
    return 0;
}

} // namespace plugkit
