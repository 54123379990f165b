#pragma once

#include "plugkit/vst3/Vst3Interfaces.h"

#include <string>

namespace vst3test {

// One VST 3 bundle loaded the way hosts load it: the binary of this platform below
// Contents/, its module entry called, its factory taken. The destructor releases the factory,
// calls the module exit; the binary stays loaded, as the tests' other hosts leave theirs. Throws
// std::runtime_error when a step fails.
class Vst3Library {
public:
    explicit Vst3Library(const std::string& bundle_path);
    ~Vst3Library();
    Vst3Library(const Vst3Library&) = delete;
    Vst3Library& operator=(const Vst3Library&) = delete;

    plugkit::vst3::PluginFactoryInterface& use_factory() { return *_factory; }
    // The binary's path inside the bundle.
    static std::string binary_path(const std::string& bundle_path);

private:
    void* _handle = nullptr;
    plugkit::vst3::PluginFactoryInterface* _factory = nullptr;
};

} // namespace vst3test
