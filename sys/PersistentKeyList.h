#pragma once

#include <memory>
#include <string>

namespace sys {

// A chain of persistent keys given as a path with "/" between the components, and text values
// read and written on its last key. Lives for one read or write sequence.
//
// On Linux a key is a folder below $XDG_CONFIG_HOME (else $HOME/.config) and a value is a file
// named after it; on Windows the keys lie below HKEY_CURRENT_USER\Software.
class PersistentKeyList {
public:
    // Opens (create set: creates) the chain. Throws std::runtime_error with
    // "sys::PersistentKeyList::PersistentKeyList () : Cannot open path." or
    // "... : Cannot create path.".
    PersistentKeyList(const std::string& path, bool create);
    ~PersistentKeyList();
    PersistentKeyList(const PersistentKeyList&) = delete;
    PersistentKeyList& operator=(const PersistentKeyList&) = delete;

    // 0 and the text up to its first NUL; -1 with the text emptied when it cannot be read.
    int read_value(const std::string& name, std::string& text) const;
    // 0 on success; -1 for texts over 1023 characters, holding a NUL, or refused.
    int write_value(const std::string& name, const std::string& text);

private:
    class Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace sys
