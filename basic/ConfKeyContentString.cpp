/*
 * Writes a text value as a single token and ignores level, since any indentation comes from the
 * caller.
 */
#include "basic/ConfKeyContentString.h"

#include "basic/ConfKeyText.h"

namespace basic {

int ConfKeyContentString::do_write_to_string(std::string& out, int& /*level*/) const {
    conf_key_text::append_token(out, _text);
    return 0;
}

std::unique_ptr<ConfKeyContentInterface> ConfKeyContentString::clone() const {
    return std::make_unique<ConfKeyContentString>(*this);
}

} // namespace basic
