/*
 * Finds embedded bytes by scanning the tables in order; the first entry that matches both type and
 * name wins. A null argument skips the search and ends like a miss, with a report and an empty
 * block.
 */
#include "sys/Resource.h"

#include "sys/ResourceTable.h"

namespace sys {

namespace {

char to_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// ASCII comparison without regard to case, as module resource names are matched.
bool same_name(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (to_upper(*a) != to_upper(*b)) {
            return false;
        }
    }
    // At least one string has ended here, so they match only if both have: "ab" differs from
    // "abc".
    return *a == *b;
}

} // namespace

ResourceBytes get_resource(const char* type, const char* name) {
    if (type != nullptr && name != nullptr) {
        for (const EmbeddedResourceTable* table : get_embedded_resource_tables()) {
            for (std::size_t i = 0; i < table->count; ++i) {
                const EmbeddedResource& r = table->entries[i];
                if (same_name(r.type, type) && same_name(r.name, name)) {
                    // Points into the table's own bytes; nothing is copied, so the caller must not
                    // free them.
                    return {reinterpret_cast<const std::uint8_t*>(r.bytes), r.size};
                }
            }
        }
    }
    report_missing_resource(type != nullptr ? type : "", name != nullptr ? name : "");
    return {};
}

} // namespace sys
