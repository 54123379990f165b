#pragma once

namespace plugkit {

// Common base of everything that sends change notifications (parameters, DSP objects).
class NotifierInterface {
public:
    virtual ~NotifierInterface() = default;
};

} // namespace plugkit
