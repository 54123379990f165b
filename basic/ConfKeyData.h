#pragma once

#include "basic/ConfKeyContentInterface.h"
#include "basic/ConfKeyInterface.h"

#include <memory>
#include <string>

namespace basic {

// A key with one value. Written on one line as name = value, followed by a tab and
// "// comment" when the comment is not empty.
class ConfKeyData final : public ConfKeyInterface {
public:
    // Holds an empty text value.
    explicit ConfKeyData(const std::string& name);
    // Holds the text value text.
    ConfKeyData(const std::string& name, const std::string& text);
    ConfKeyData(const ConfKeyData& other);
    ConfKeyData& operator=(const ConfKeyData& other);

    std::unique_ptr<ConfKeyInterface> clone() const override;

    // Stores a copy; the old value is destroyed.
    void set_content(const ConfKeyContentInterface& content);
    // Stores content itself (not null).
    void set_content(std::unique_ptr<ConfKeyContentInterface> content);
    const ConfKeyContentInterface& use_content() const { return *_content; }
    ConfKeyContentInterface& use_content() { return *_content; }

protected:
    void do_write_key(std::string& out, int& level) const override;

private:
    std::unique_ptr<ConfKeyContentInterface> _content;
};

} // namespace basic
