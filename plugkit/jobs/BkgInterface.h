#pragma once

namespace plugkit {

class DspInterface;

// A background job: one pass of regular work that runs neither on the audio thread nor in
// answer to a host request (the adapter's worker thread runs it about every 50 ms).
class BkgInterface {
public:
    virtual ~BkgInterface() = default;
    // One pass of the job's work.
    virtual void run() = 0;
    virtual DspInterface* get_owner() const { return _owner; }
    // The adapter gives every job its DSP object.
    virtual void set_owner(DspInterface* owner) { _owner = owner; }

private:
    DspInterface* _owner = nullptr;
};

} // namespace plugkit
