#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace basic {

class ConfKeyMulti;
class SettingClientInterface;

// Loads a configuration text (one key tree in the text form of ConfKeyFactory) and hands its
// root block to every registered client in registration order. Reading the text from a file
// is the derived class's business.
//
// Runs on the thread that sets the plug-in up, before processing starts; takes no lock.
// Nothing is thrown but out-of-memory and what a client throws.
class SettingMgrInterface {
public:
    // Status codes (0 = success). The first four are those of reading a file.
    static constexpr std::int32_t err_open = -1020;
    static constexpr std::int32_t err_read = -1019;
    static constexpr std::int32_t err_not_regular = -1017;
    static constexpr std::int32_t err_too_large = -1015;
    // A parse failure reports the factory's code plus this offset (-1024 for a file without
    // tokens, -2039 for tokens left after the root key).
    static constexpr std::int32_t err_parse_offset = -1024;
    static constexpr std::int32_t err_root_not_block = -1016;
    static constexpr std::int32_t err_section_name = -3071;
    static constexpr std::int32_t err_client_twice = -1023;

    SettingMgrInterface() = default;
    virtual ~SettingMgrInterface() = default;
    SettingMgrInterface(const SettingMgrInterface&) = delete;
    SettingMgrInterface& operator=(const SettingMgrInterface&) = delete;

    // Hooks around loading and saving; status is the result so far, and a hook may set it.
    // They do nothing by default.
    virtual void before_load(ConfKeyMulti& root, const std::string& path, std::int32_t& status);
    virtual void after_load(ConfKeyMulti& root, const std::string& path, std::int32_t& status);
    virtual void before_save(ConfKeyMulti& root, const std::string& path, std::int32_t& status);
    virtual void after_save(ConfKeyMulti& root, const std::string& path, std::int32_t& status);

    // Appends client (not owned; it must outlive every load). 0, or err_client_twice when it
    // was already registered (it is then listed twice).
    std::int32_t add_client(SettingClientInterface& client);
    // Parses and checks text (read from path, which before_load and after_load see), then
    // calls each client's load_settings while the status is 0. Returns the first failure met,
    // else 0. A text that parses only partly still loads what it held before the error.
    // Clients keep what they took before a failing one.
    std::int32_t load_text(const std::string& text, const std::string& path);

    int get_nbr_clients() const { return static_cast<int>(_clients.size()); }
    // index in 0 .. get_nbr_clients() - 1, in registration order.
    SettingClientInterface& use_client(int index) const {
        return *_clients[static_cast<std::size_t>(index)];
    }

private:
    std::vector<SettingClientInterface*> _clients;
};

} // namespace basic
