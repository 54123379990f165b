/*
 * Stores, searches and writes the children of a block. Path lookups go through the const find_key,
 * which takes one name off the path per block and recurses with the rest. Writing recurses through
 * each child's do_write_to_string. Children live on the heap, so a reference to one survives
 * appends, but not its replacement by set_key or an assignment to the block.
 */
#include "basic/ConfKeyMulti.h"

#include "basic/ConfKeyContentString.h"
#include "basic/ConfKeyData.h"
#include "basic/ConfKeyText.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace basic {

ConfKeyMulti::ConfKeyMulti(const std::string& name) : ConfKeyInterface(name) {}

ConfKeyMulti::ConfKeyMulti(const ConfKeyMulti& other) : ConfKeyInterface(other) {
    _children.reserve(other._children.size());
    for (const auto& child : other._children) {
        _children.push_back(child->clone());
    }
}

ConfKeyMulti& ConfKeyMulti::operator=(const ConfKeyMulti& other) {
    if (this != &other) {
        // The full copy comes first, so other may be a descendant of this block: the old children,
        // now held by copy, die only at the end of this scope.
        ConfKeyMulti copy(other);
        ConfKeyInterface::operator=(copy);
        _children.swap(copy._children);
    }
    return *this;
}

std::unique_ptr<ConfKeyInterface> ConfKeyMulti::clone() const {
    return std::make_unique<ConfKeyMulti>(*this);
}

const ConfKeyInterface& ConfKeyMulti::use_key(int index) const {
    return *_children.at(static_cast<std::size_t>(index));
}

ConfKeyInterface& ConfKeyMulti::use_key(int index) {
    return *_children.at(static_cast<std::size_t>(index));
}

// Linear search on name and dynamic type; a negative start counts as 0. To visit repeated names,
// pass the last index found plus 1.
template <typename KeyType>
int ConfKeyMulti::find_child(const std::string& name, int start) const {
    for (int index = std::max(start, 0); index < get_nbr_keys(); ++index) {
        const ConfKeyInterface& child = use_key(index);
        if (child.get_name() == name && dynamic_cast<const KeyType*>(&child) != nullptr) {
            return index;
        }
    }
    return -1;
}

int ConfKeyMulti::find_multi(const std::string& name, int start) const {
    return find_child<ConfKeyMulti>(name, start);
}

int ConfKeyMulti::find_data(const std::string& name, int start) const {
    return find_child<ConfKeyData>(name, start);
}

// Only the first child with the name is followed: if it is a data key and names remain, the result
// is null even when a later block has the same name. A trailing separator is harmless, so "a/"
// finds a. With "a//b" the rest is "/b", which throws if a is a block.
const ConfKeyInterface* ConfKeyMulti::find_key(const std::string& path) const {
    std::string first;
    std::string rest;
    split_key_path_first(path, first, rest);
    const auto found =
        std::find_if(_children.begin(), _children.end(),
                     [&first](const auto& child) { return child->get_name() == first; });
    if (found == _children.end()) {
        return nullptr;
    }
    if (rest.empty()) {
        return found->get();
    }
    const auto* block = dynamic_cast<const ConfKeyMulti*>(found->get());
    return block != nullptr ? block->find_key(rest) : nullptr;
}

ConfKeyInterface* ConfKeyMulti::find_key(const std::string& path) {
    // as_const selects the const overload; without it this method would call itself forever.
    // Casting const away is sound because the children are held as non-const objects.
    return const_cast<ConfKeyInterface*>(std::as_const(*this).find_key(path));
}

std::string ConfKeyMulti::get_data_string(const std::string& path) const {
    // dynamic_cast passes null through, so a missing key and a block both end in the empty text
    // below.
    const auto* data = dynamic_cast<const ConfKeyData*>(find_key(path));
    if (data == nullptr) {
        return {};
    }
    const auto* text = dynamic_cast<const ConfKeyContentString*>(&data->use_content());
    return text != nullptr ? text->get_text() : std::string();
}

void ConfKeyMulti::add_key(const ConfKeyInterface& key) {
    _children.push_back(key.clone());
}

void ConfKeyMulti::add_key(std::unique_ptr<ConfKeyInterface> key) {
    _children.push_back(std::move(key));
}

void ConfKeyMulti::set_key(const ConfKeyInterface& key) {
    // Copied before the search and replacement, so key may be the very child that gets replaced.
    // Later children with the same name stay.
    auto copy = key.clone();
    const auto found = std::find_if(_children.begin(), _children.end(), [&key](const auto& child) {
        return child->get_name() == key.get_name();
    });
    if (found == _children.end()) {
        _children.push_back(std::move(copy));
    } else {
        *found = std::move(copy);
    }
}

void ConfKeyMulti::split_key_path_first(const std::string& path, std::string& first,
                                        std::string& rest) {
    // "midi/port/x" gives first "midi" and rest "port/x"; "midi/" gives an empty rest, just like
    // "midi". path must not be the same string as first or rest, since it is read again after
    // first is assigned.
    const auto separator = path.find_first_of("/\\");
    if (separator == 0 || path.empty()) {
        throw std::runtime_error("basic::ConfKeyMulti::split_key_path_first() : Invalid key path.");
    }
    if (separator == std::string::npos) {
        first = path;
        rest.clear();
    } else {
        first = path.substr(0, separator);
        rest = path.substr(separator + 1);
    }
}

void ConfKeyMulti::do_write_key(std::string& out, int& level) const {
    // A block's comment gets its own line above the name, at the same indentation.
    if (!get_comment().empty()) {
        conf_key_text::append_indent(out, level);
        out += "// ";
        out += get_comment();
        out += '\n';
    }
    conf_key_text::append_indent(out, level);
    conf_key_text::append_token(out, get_name());
    out += " =\n";
    conf_key_text::append_indent(out, level);
    out += "{\n";
    // level is shared with the caller, so it is raised for the children only and lowered again
    // before the closing brace.
    ++level;
    for (const auto& child : _children) {
        child->do_write_to_string(out, level);
        // A child ends without a line feed; this one also ends a data key's trailing comment,
        // which would otherwise swallow the next key on reading.
        out += '\n';
    }
    --level;
    conf_key_text::append_indent(out, level);
    out += '}';
}

} // namespace basic
