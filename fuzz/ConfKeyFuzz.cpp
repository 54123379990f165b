// Reads any text as a configuration key tree, then writes what was read and reads it again:
// the second reading must succeed and give the same tree (an empty block reads back as a data
// key holding an empty list, and comments are not read at all).

#include "basic/ConfKeyContentMulti.h"
#include "basic/ConfKeyContentString.h"
#include "basic/ConfKeyData.h"
#include "basic/ConfKeyFactory.h"
#include "basic/ConfKeyInterface.h"
#include "basic/ConfKeyMulti.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool holds_anonymous_key(const basic::ConfKeyInterface& key) {
    if (key.get_name().empty()) {
        return true;
    }
    const auto* block = dynamic_cast<const basic::ConfKeyMulti*>(&key);
    if (block == nullptr) {
        return false;
    }
    for (int index = 0; index < block->get_nbr_keys(); ++index) {
        if (holds_anonymous_key(block->use_key(index))) {
            return true;
        }
    }
    return false;
}

bool same_content(const basic::ConfKeyContentInterface& a,
                  const basic::ConfKeyContentInterface& b) {
    const auto* text_a = dynamic_cast<const basic::ConfKeyContentString*>(&a);
    const auto* text_b = dynamic_cast<const basic::ConfKeyContentString*>(&b);
    if (text_a != nullptr || text_b != nullptr) {
        return text_a != nullptr && text_b != nullptr && text_a->get_text() == text_b->get_text();
    }
    const auto& list_a = dynamic_cast<const basic::ConfKeyContentMulti&>(a);
    const auto& list_b = dynamic_cast<const basic::ConfKeyContentMulti&>(b);
    if (list_a.get_nbr_elt() != list_b.get_nbr_elt()) {
        return false;
    }
    for (int index = 0; index < list_a.get_nbr_elt(); ++index) {
        if (!same_content(list_a.use_elt(index), list_b.use_elt(index))) {
            return false;
        }
    }
    return true;
}

// A data key holding an empty list stands for an empty block.
bool is_empty_block(const basic::ConfKeyInterface& key) {
    if (const auto* block = dynamic_cast<const basic::ConfKeyMulti*>(&key)) {
        return block->get_nbr_keys() == 0;
    }
    const auto* list = dynamic_cast<const basic::ConfKeyContentMulti*>(
        &dynamic_cast<const basic::ConfKeyData&>(key).use_content());
    return list != nullptr && list->get_nbr_elt() == 0;
}

bool same_tree(const basic::ConfKeyInterface& a, const basic::ConfKeyInterface& b) {
    if (a.get_name() != b.get_name()) {
        return false;
    }
    if (is_empty_block(a) && is_empty_block(b)) {
        return true;
    }
    const auto* block_a = dynamic_cast<const basic::ConfKeyMulti*>(&a);
    const auto* block_b = dynamic_cast<const basic::ConfKeyMulti*>(&b);
    if (block_a == nullptr || block_b == nullptr) {
        return block_a == block_b &&
               same_content(dynamic_cast<const basic::ConfKeyData&>(a).use_content(),
                            dynamic_cast<const basic::ConfKeyData&>(b).use_content());
    }
    if (block_a->get_nbr_keys() != block_b->get_nbr_keys()) {
        return false;
    }
    for (int index = 0; index < block_a->get_nbr_keys(); ++index) {
        if (!same_tree(block_a->use_key(index), block_b->use_key(index))) {
            return false;
        }
    }
    return true;
}

std::string write(const basic::ConfKeyInterface& key) {
    std::string out;
    int level = 0;
    key.do_write_to_string(out, level);
    return out;
}

} // namespace

// NOLINTNEXTLINE(readability-identifier-naming): the name libFuzzer calls
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    basic::ConfKeyFactory factory;
    const auto key = factory.create_from_string(text);
    // An anonymous key can be read but, by design, not written.
    if (key == nullptr || holds_anonymous_key(*key)) {
        return 0;
    }
    const auto again = factory.create_from_string(write(*key));
    if (again == nullptr || factory.get_last_error() != basic::ConfKeyFactory::err_ok ||
        !same_tree(*key, *again)) {
        std::abort();
    }
    return 0;
}
