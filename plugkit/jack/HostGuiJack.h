#pragma once

#include "plugkit/HostGuiInterface.h"
#include "plugkit/jack/JackHostServices.h"

namespace plugkit {

// The editor object's host services in the JACK application: the adapter's command path. The
// window is the application's own, of a fixed size. Editor thread.
class HostGuiJack final : public JackHostServices<HostGuiInterface> {
public:
    static constexpr const char* interface_standard_text = "JACK";

    using JackHostServices::JackHostServices;

    void start_up() override {}
    // "can_resize_window": 0.0, the window keeps the editor's size.
    double get_info_double(const std::string& /*key*/) const override { return 0.0; }
    // "interface_standard": "JACK"; empty for any other key.
    std::string get_info_string(const std::string& key) const override;
    std::int32_t resize_window(std::int32_t /*width*/, std::int32_t /*height*/) override {
        return -1;
    }
};

} // namespace plugkit
