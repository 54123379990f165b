#pragma once

#include "basic/ConfKeyStreamInterface.h"

#include <memory>

namespace basic {

// A value of the configuration tree: a text or a list of values.
class ConfKeyContentInterface : public ConfKeyStreamInterface {
public:
    ~ConfKeyContentInterface() override = default;
    // A deep copy.
    virtual std::unique_ptr<ConfKeyContentInterface> clone() const = 0;

protected:
    ConfKeyContentInterface() = default;
    ConfKeyContentInterface(const ConfKeyContentInterface&) = default;
    ConfKeyContentInterface& operator=(const ConfKeyContentInterface&) = default;
};

} // namespace basic
