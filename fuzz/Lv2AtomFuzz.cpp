// Hostile atom sequences, as a host's atom input or a forwarded notify port brings them: the
// bounded reader walks them and the UI's side of the editor channel reads every object in
// them; nothing may read past the input (the sanitizer stops at the first byte beyond).
#include "plugkit/lv2/Lv2AtomReader.h"
#include "plugkit/lv2/Lv2UiChannel.h"
#include "plugkit/lv2/Lv2Urids.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// URIDs are small numbers, so random bytes hit the ones the readers look for.
struct SmallUridMap {
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{
        this, [](LV2_URID_Map_Handle handle, const char* uri) {
            auto& table = static_cast<SmallUridMap*>(handle)->ids;
            return table.emplace(uri, static_cast<LV2_URID>(table.size() + 1)).first->second;
        }};
};

struct Rig {
    SmallUridMap table;
    plugkit::Lv2Urids urids{table.map, "urn:fuzz", {"a", "b"}};
    plugkit::Lv2UiChannel channel{table.map, urids, 2, [](const LV2_Atom&) {}};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    namespace reader = plugkit::lv2_atom_reader;
    // The input is the sequence's body; its header says exactly that many bytes follow.
    std::vector<std::uint8_t> bytes(sizeof(LV2_Atom) + size);
    const LV2_Atom header{static_cast<std::uint32_t>(size), rig.urids.atom_sequence};
    std::memcpy(bytes.data(), &header, sizeof(header));
    if (size > 0) {
        std::memcpy(bytes.data() + sizeof(header), data, size);
    }
    const auto& sequence = *reinterpret_cast<const LV2_Atom_Sequence*>(bytes.data());
    reader::for_each_event(sequence, [&](const LV2_Atom_Event& event) {
        const LV2_Atom_Object* object =
            reader::as_object(event.body, rig.urids.atom_object, rig.urids.atom_blank);
        if (object == nullptr) {
            return;
        }
        rig.channel.read_report(*object);
        float value = 0.0f;
        reader::read(reader::find_property(*object, rig.urids.patch_value), rig.urids.atom_float,
                     value);
        std::string_view text;
        reader::read_text(reader::find_property(*object, rig.urids.patch_value),
                          rig.urids.atom_string, text);
    });
    std::string status;
    while (rig.channel.take_status(status)) {
    }
    return 0;
}
