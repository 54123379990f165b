/*
 * Stores texts as registry values. The constructor opens the chain key by key, each relative to
 * the one before, and the handles stay open until destruction; reads and writes use only the last
 * one. Failures while opening throw, whereas reads and writes answer -1.
 */
#include "sys/PersistentKeyList.h"

#include "sys/PersistentKeyListRules.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include <windows.h>

namespace sys {

namespace {

// Both rights are requested at each key, even if only reads follow, so a key the user may not
// write fails to open.
constexpr REGSAM access = KEY_READ | KEY_WRITE;

} // namespace

// The open keys of the chain, HKEY_CURRENT_USER\Software first; the last one holds the values.
class PersistentKeyList::Impl {
public:
    Impl(const std::string& path, bool create) {
        // The destructor does not run when a constructor throws, so the keys opened so far must be
        // closed here.
        try {
            open_chain(path, create);
        } catch (...) {
            close_all();
            throw;
        }
    }
    ~Impl() { close_all(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    int read_value(const std::string& name, std::string& text) const;
    int write_value(const std::string& name, const std::string& text) const;

private:
    void open_chain(const std::string& path, bool create);
    void open_component(const std::string& name, bool create);
    void close_all();
    // The chain is not empty once construction succeeds, since open_chain pushes the Software key
    // or throws.
    HKEY value_key() const { return _keys.back(); }

    std::vector<HKEY> _keys;
};

void PersistentKeyList::Impl::open_chain(const std::string& path, bool create) {
    HKEY software = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, access, &software) != ERROR_SUCCESS) {
        // This is open_error even with create set, because Software itself is only opened, not
        // created.
        throw std::runtime_error(key_list::open_error);
    }
    _keys.push_back(software);

    // A path without components, such as "" or "/", adds no key, and the values then lie directly
    // on Software.
    for (const std::string& component : key_list::split_path(path)) {
        open_component(component, create);
    }
}

void PersistentKeyList::Impl::open_component(const std::string& name, bool create) {
    const char* const error = create ? key_list::create_error : key_list::open_error;
    if (!key_list::is_safe_name(name)) {
        throw std::runtime_error(error);
    }
    HKEY key = nullptr;
    // RegCreateKeyExA opens a key that already exists, so create works for present and missing
    // keys alike. Non-volatile keys outlast a restart.
    const LSTATUS status =
        create ? RegCreateKeyExA(_keys.back(), name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 access, nullptr, &key, nullptr)
               : RegOpenKeyExA(_keys.back(), name.c_str(), 0, access, &key);
    if (status != ERROR_SUCCESS) {
        throw std::runtime_error(error);
    }
    _keys.push_back(key);
}

void PersistentKeyList::Impl::close_all() {
    // Closes from the last key back to Software and leaves the list empty, so a second call does
    // nothing.
    while (!_keys.empty()) {
        RegCloseKey(_keys.back());
        _keys.pop_back();
    }
}

int PersistentKeyList::Impl::read_value(const std::string& name, std::string& text) const {
    text.clear();
    if (!key_list::is_safe_name(name)) {
        return -1;
    }
    // Room for the longest text with its terminator, and one byte more for ours, since the
    // registry may hand back data without one. A REG_SZ of max_text_len characters is
    // max_text_len + 1 bytes, so every text write_value accepts reads back.
    char buffer[max_text_len + 2];
    // Goes in as the room offered and comes back as the bytes stored. It is 1024 of the buffer's
    // 1025 bytes, so buffer[size] stays inside even when the data fills the room; longer data
    // makes the query fail.
    DWORD size = max_text_len + 1;
    if (RegQueryValueExA(value_key(), name.c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
        return -1;
    }
    buffer[size] = '\0';
    // Data of 1024 bytes without a NUL has length 1024 and is refused; 1023 characters and their
    // NUL pass.
    if (std::strlen(buffer) > max_text_len) {
        return -1;
    }
    text.assign(buffer);
    return 0;
}

int PersistentKeyList::Impl::write_value(const std::string& name, const std::string& text) const {
    if (!key_list::is_safe_name(name) || !key_list::is_storable_text(text)) {
        return -1;
    }
    // REG_SZ data carries its terminating NUL.
    const LSTATUS status = RegSetValueExA(value_key(), name.c_str(), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(text.c_str()),
                                          static_cast<DWORD>(text.size() + 1));
    return status == ERROR_SUCCESS ? 0 : -1;
}

PersistentKeyList::PersistentKeyList(const std::string& path, bool create)
    : _impl(std::make_unique<Impl>(path, create)) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
PersistentKeyList::~PersistentKeyList() = default;

int PersistentKeyList::read_value(const std::string& name, std::string& text) const {
    return _impl->read_value(name, text);
}

int PersistentKeyList::write_value(const std::string& name, const std::string& text) {
    return _impl->write_value(name, text);
}

} // namespace sys
