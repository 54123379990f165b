#pragma once

#include "basic/ConfKeyContentInterface.h"

#include <string>

namespace basic {

// A text value. Written as one token (between double quotes when it needs them).
class ConfKeyContentString final : public ConfKeyContentInterface {
public:
    ConfKeyContentString() = default;
    explicit ConfKeyContentString(const std::string& text) : _text(text) {}

    int do_write_to_string(std::string& out, int& level) const override;
    std::unique_ptr<ConfKeyContentInterface> clone() const override;

    const std::string& get_text() const { return _text; }
    void set_text(const std::string& text) { _text = text; }

private:
    std::string _text;
};

} // namespace basic
