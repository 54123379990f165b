#pragma once

#include "basic/ConfKeyStreamInterface.h"

#include <memory>
#include <string>

namespace basic {

// A named key of the configuration tree, with a comment that is written but never read back.
//
// A name may be any text without a slash or a backslash (those separate the names of a key
// path); names compare byte for byte. An empty name makes an anonymous key, which can be built
// and stored but not written.
class ConfKeyInterface : public ConfKeyStreamInterface {
public:
    // Throws std::runtime_error "basic::ConfKeyInterface::check_name_throw() : Invalid name."
    // when the name holds a slash or a backslash.
    explicit ConfKeyInterface(const std::string& name);
    ~ConfKeyInterface() override = default;

    // Throws std::runtime_error "basic::ConfKeyInterface::do_write_to_string() : Key can't
    // be anonymous." for an empty name; otherwise appends the key's text at level. Returns 0.
    int do_write_to_string(std::string& out, int& level) const override;
    // A deep copy.
    virtual std::unique_ptr<ConfKeyInterface> clone() const = 0;

    const std::string& get_name() const { return _name; }
    // Checks the name like the constructor.
    void set_name(const std::string& name);
    const std::string& get_comment() const { return _comment; }
    void set_comment(const std::string& comment) { _comment = comment; }

    // True when name holds neither a slash nor a backslash.
    static bool is_valid_name(const std::string& name);

protected:
    ConfKeyInterface(const ConfKeyInterface&) = default;
    ConfKeyInterface& operator=(const ConfKeyInterface&) = default;

    // Appends the key's own text; the name is known not to be empty.
    virtual void do_write_key(std::string& out, int& level) const = 0;

private:
    static void check_name_throw(const std::string& name);

    std::string _name;
    std::string _comment;
};

} // namespace basic
