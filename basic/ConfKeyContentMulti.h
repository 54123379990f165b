#pragma once

#include "basic/ConfKeyContentInterface.h"

#include <memory>
#include <vector>

namespace basic {

// A list of values (texts or lists), in insertion order. Owns its items; insertion stores a
// copy. Written as "{ a b c }", or over several lines, one item per line one level deeper,
// when it holds more than max_items_on_one_line items.
class ConfKeyContentMulti final : public ConfKeyContentInterface {
public:
    static constexpr int max_items_on_one_line = 7;

    ConfKeyContentMulti() = default;
    ConfKeyContentMulti(const ConfKeyContentMulti& other);
    ConfKeyContentMulti& operator=(const ConfKeyContentMulti& other);

    int do_write_to_string(std::string& out, int& level) const override;
    std::unique_ptr<ConfKeyContentInterface> clone() const override;

    int get_nbr_elt() const { return static_cast<int>(_items.size()); }
    // index in 0 .. get_nbr_elt() - 1.
    const ConfKeyContentInterface& use_elt(int index) const;
    ConfKeyContentInterface& use_elt(int index);
    // Appends a copy.
    void add_elt(const ConfKeyContentInterface& value);
    // Appends value itself (not null).
    void add_elt(std::unique_ptr<ConfKeyContentInterface> value);
    void clear() { _items.clear(); }

private:
    std::vector<std::unique_ptr<ConfKeyContentInterface>> _items;
};

} // namespace basic
