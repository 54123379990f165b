/*
 * Builds, copies and writes a key with one value. Each constructor fills _content, which copying
 * and writing dereference without a test, so it must stay non-null.
 */
#include "basic/ConfKeyData.h"

#include "basic/ConfKeyContentString.h"
#include "basic/ConfKeyText.h"

namespace basic {

ConfKeyData::ConfKeyData(const std::string& name) : ConfKeyData(name, std::string()) {}

ConfKeyData::ConfKeyData(const std::string& name, const std::string& text)
    : ConfKeyInterface(name), _content(std::make_unique<ConfKeyContentString>(text)) {}

ConfKeyData::ConfKeyData(const ConfKeyData& other)
    : ConfKeyInterface(other), _content(other._content->clone()) {}

ConfKeyData& ConfKeyData::operator=(const ConfKeyData& other) {
    if (this != &other) {
        // Cloned before this key changes, so a clone that throws leaves name, comment and value
        // untouched.
        auto content = other._content->clone();
        ConfKeyInterface::operator=(other);
        _content = std::move(content);
    }
    return *this;
}

std::unique_ptr<ConfKeyInterface> ConfKeyData::clone() const {
    return std::make_unique<ConfKeyData>(*this);
}

void ConfKeyData::set_content(const ConfKeyContentInterface& content) {
    // The clone is finished before the old value is destroyed, so content may be a part of that
    // old value.
    _content = content.clone();
}

void ConfKeyData::set_content(std::unique_ptr<ConfKeyContentInterface> content) {
    _content = std::move(content);
}

void ConfKeyData::do_write_key(std::string& out, int& level) const {
    conf_key_text::append_indent(out, level);
    conf_key_text::append_token(out, get_name());
    out += " = ";
    _content->do_write_to_string(out, level);
    if (!get_comment().empty()) {
        // The comment has to come last, because the reader drops everything from the slashes to
        // the end of the line.
        out += "\t// ";
        out += get_comment();
    }
}

} // namespace basic
