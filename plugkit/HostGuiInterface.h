#pragma once

#include <cstdint>
#include <string>

namespace plugkit {

class BankManager;
class EditorChannelInterface;
class ProgramSlot;

// What the editor object needs of its host. Runs on the host's user-interface thread.
class HostGuiInterface {
public:
    virtual ~HostGuiInterface() = default;

    // Called once at the start of the editor's init.
    virtual void start_up() = 0;
    // "can_resize_window": non-zero when the host lets the plug-in resize its window.
    virtual double get_info_double(const std::string& key) const = 0;
    // "interface_standard", "interface_info"; empty for any other key.
    virtual std::string get_info_string(const std::string& key) const = 0;
    virtual bool can_take(int index, std::int32_t priority) = 0;
    virtual bool take(int index, std::int32_t priority) = 0;
    virtual void release(int index, std::int32_t priority) = 0;
    virtual bool set_param_and_notify(int index, float value, std::int32_t priority) = 0;
    virtual void load_program(const ProgramSlot& program, std::int32_t priority) = 0;
    virtual void send_bank(const BankManager& bank) = 0;
    // 0 when the window now has that size, -1 when the host refused.
    virtual std::int32_t resize_window(std::int32_t width, std::int32_t height) = 0;
    virtual std::string get_data_path() const = 0;
    // The channel to the effect for MIDI learn, its options, the configuration file and the
    // ports (see frontend/EditorChannelInterface.h); null when the host offers none.
    virtual EditorChannelInterface* use_editor_channel() = 0;
};

} // namespace plugkit
