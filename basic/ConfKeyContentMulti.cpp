/*
 * Copies, extends and writes a list of values. Copies are deep: each item is duplicated through
 * its virtual clone, so a nested list is copied down to its texts. Writing recurses in the same
 * way, with one level variable shared by reference.
 */
#include "basic/ConfKeyContentMulti.h"

#include "basic/ConfKeyText.h"

namespace basic {

ConfKeyContentMulti::ConfKeyContentMulti(const ConfKeyContentMulti& other)
    : ConfKeyContentInterface(other) {
    _items.reserve(other._items.size());
    for (const auto& item : other._items) {
        _items.push_back(item->clone());
    }
}

ConfKeyContentMulti& ConfKeyContentMulti::operator=(const ConfKeyContentMulti& other) {
    if (this != &other) {
        // The copy is complete before _items changes, so a clone that throws leaves this list as
        // it was, and other may be nested inside it.
        ConfKeyContentMulti copy(other);
        _items.swap(copy._items);
    }
    return *this;
}

int ConfKeyContentMulti::do_write_to_string(std::string& out, int& level) const {
    // Seven items stay on one line; eight get a line each and raise level until the closing brace.
    const bool multi_line = get_nbr_elt() > max_items_on_one_line;
    const char separator = multi_line ? '\n' : ' ';
    out += '{';
    out += separator;
    if (multi_line) {
        ++level;
    }
    for (const auto& item : _items) {
        if (multi_line) {
            conf_key_text::append_indent(out, level);
        }
        item->do_write_to_string(out, level);
        out += separator;
    }
    if (multi_line) {
        --level;
        conf_key_text::append_indent(out, level);
    }
    out += '}';
    return 0;
}

std::unique_ptr<ConfKeyContentInterface> ConfKeyContentMulti::clone() const {
    return std::make_unique<ConfKeyContentMulti>(*this);
}

const ConfKeyContentInterface& ConfKeyContentMulti::use_elt(int index) const {
    // A negative index turns into a huge unsigned one, so at() throws std::out_of_range for it
    // too.
    return *_items.at(static_cast<std::size_t>(index));
}

ConfKeyContentInterface& ConfKeyContentMulti::use_elt(int index) {
    return *_items.at(static_cast<std::size_t>(index));
}

void ConfKeyContentMulti::add_elt(const ConfKeyContentInterface& value) {
    _items.push_back(value.clone());
}

void ConfKeyContentMulti::add_elt(std::unique_ptr<ConfKeyContentInterface> value) {
    _items.push_back(std::move(value));
}

} // namespace basic
