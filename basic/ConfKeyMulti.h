#pragma once

#include "basic/ConfKeyInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace basic {

class ConfKeyData;

// A block: an ordered list of child keys, in insertion order (names may repeat). Owns its
// children; every insertion stores a copy, so the caller keeps what it passed.
//
// A key path is a sequence of names joined by slashes or backslashes ("midi/port" or
// "midi\port"). Operations that take a path throw std::runtime_error
// "basic::ConfKeyMulti::split_key_path_first() : Invalid key path." for an empty path or one
// whose first name is empty.
class ConfKeyMulti final : public ConfKeyInterface {
public:
    explicit ConfKeyMulti(const std::string& name);
    ConfKeyMulti(const ConfKeyMulti& other);
    ConfKeyMulti& operator=(const ConfKeyMulti& other);

    std::unique_ptr<ConfKeyInterface> clone() const override;

    int get_nbr_keys() const { return static_cast<int>(_children.size()); }
    // index in 0 .. get_nbr_keys() - 1.
    const ConfKeyInterface& use_key(int index) const;
    ConfKeyInterface& use_key(int index);

    // Index of the first child at or after start whose name is name and which is a block
    // (find_multi) or a data key (find_data); -1 if none.
    int find_multi(const std::string& name, int start = 0) const;
    int find_data(const std::string& name, int start = 0) const;
    // The key at path, or null: the first name is looked up among the children (first match
    // in order); with more names that child must be a block holding the rest of the path.
    const ConfKeyInterface* find_key(const std::string& path) const;
    ConfKeyInterface* find_key(const std::string& path);
    // The text of the data key at path when its value is a text; otherwise an empty text.
    std::string get_data_string(const std::string& path) const;

    // Appends a copy at the end.
    void add_key(const ConfKeyInterface& key);
    // Appends key itself (not null).
    void add_key(std::unique_ptr<ConfKeyInterface> key);
    // Replaces the first child named like key by a copy (the old child is destroyed), or
    // appends a copy when there is none.
    void set_key(const ConfKeyInterface& key);

    // Splits path at its first slash or backslash: first = the text before it, rest = the
    // text after it (empty when there is no separator). Throws for an empty first name.
    static void split_key_path_first(const std::string& path, std::string& first,
                                     std::string& rest);

protected:
    void do_write_key(std::string& out, int& level) const override;

private:
    template <typename KeyType>
    int find_child(const std::string& name, int start) const;

    std::vector<std::unique_ptr<ConfKeyInterface>> _children;
};

} // namespace basic
