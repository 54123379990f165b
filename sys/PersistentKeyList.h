#pragma once

#include <memory>
#include <string>

namespace sys {

// A chain of persistent keys given as a path with "/" between the components (empty
// components are skipped), and text values read and written on its last key. Lives for one
// read or write sequence; no key stays open between operations. Not copied; each thread uses
// its own.
//
// On Linux a key is a folder below $XDG_CONFIG_HOME (else $HOME/.config) and a value is a
// file named after it, holding its text; a write goes to a temporary file in the same folder
// that is then renamed into place, so a reader sees either the old or the new text, never a
// part. On Windows the keys lie below HKEY_CURRENT_USER\Software.
//
// Path components and value names that could lead out of the key ("." and "..", or a name
// holding a slash or a NUL) are refused, as is an empty value name.
class PersistentKeyList {
public:
    // Longest text a value holds, in bytes.
    static constexpr std::size_t max_text_len = 1023;

    // Opens the chain; with create set, creates the keys that are missing. Throws
    // std::runtime_error "sys::PersistentKeyList::PersistentKeyList () : Cannot open path."
    // or "sys::PersistentKeyList::PersistentKeyList () : Cannot create path.".
    PersistentKeyList(const std::string& path, bool create);
    ~PersistentKeyList();
    PersistentKeyList(const PersistentKeyList&) = delete;
    PersistentKeyList& operator=(const PersistentKeyList&) = delete;

    // 0 and the text up to its first NUL; -1 with the text emptied when the value is missing,
    // unreadable, refused or longer than max_text_len bytes. On Linux one final line break
    // (LF or CR LF) of the value file is not part of the text.
    int read_value(const std::string& name, std::string& text) const;
    // 0 on success; -1, with nothing written, for texts over max_text_len characters or
    // holding a NUL, for a refused name, or when the system refuses the write.
    int write_value(const std::string& name, const std::string& text);

private:
    class Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace sys
