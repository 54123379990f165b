/*
 * Presents one effect class to the host and creates its instances, all from the recipe the factory
 * holds. The three class descriptions build on one another: the unicode form widens the second
 * form, which starts from the first, so a shared field is set in one place. Index 0 is the only
 * class, and create_instance accepts only that class's id.
 */
#include "plugkit/vst3/Vst3Factory.h"

#include "plugkit/vst3/Vst3Text.h"

#include <cstring>

namespace plugkit::vst3 {

TResult Vst3Factory::query_interface(const char* interface_id, void** obj) {
    if (interface_id == nullptr || obj == nullptr) {
        return no_interface(obj);
    }
    if (is_same_tuid(interface_id, UnknownInterface::iid) ||
        is_same_tuid(interface_id, PluginFactoryInterface::iid) ||
        is_same_tuid(interface_id, PluginFactory2Interface::iid) ||
        is_same_tuid(interface_id, PluginFactory3Interface::iid)) {
        // One pointer serves all four ids, unlike the component, which picks a base for each
        // interface.
        return hand_out(this, obj);
    }
    return no_interface(obj);
}

std::uint32_t Vst3Factory::release() {
    const std::uint32_t left = _refs.drop();
    if (left == 0) {
        delete this;
    }
    return left;
}

TResult Vst3Factory::get_factory_info(FactoryInfo* info) {
    if (info == nullptr) {
        return result::invalid_argument;
    }
    copy_to_field(_recipe.vendor, info->vendor, sizeof(info->vendor));
    copy_to_field(_recipe.url, info->url, sizeof(info->url));
    copy_to_field(_recipe.email, info->email, sizeof(info->email));
    info->flags = factory_flag::unicode;
    return result::ok;
}

TResult Vst3Factory::get_class_info(std::int32_t index, ClassInfo* info) {
    if (index != 0 || info == nullptr) {
        return result::invalid_argument;
    }
    const ClassRecipe& effect = _recipe.effect;
    std::memcpy(info->cid.data(), effect.cid.data(), effect.cid.size());
    info->cardinality = many_instances;
    copy_to_field(audio_module_class, info->category, sizeof(info->category));
    copy_to_field(effect.name, info->name, sizeof(info->name));
    return result::ok;
}

TResult Vst3Factory::get_class_info2(std::int32_t index, ClassInfo2* info) {
    if (index != 0 || info == nullptr) {
        return result::invalid_argument;
    }
    ClassInfo base{};
    // The index is known to be 0 and base is not null, so this call cannot fail and its result
    // needs no check.
    get_class_info(index, &base);
    const ClassRecipe& effect = _recipe.effect;
    info->cid = base.cid;
    info->cardinality = base.cardinality;
    // The copy length is the destination's size, so category and name must be as large in
    // ClassInfo as in ClassInfo2.
    std::memcpy(info->category, base.category, sizeof(info->category));
    std::memcpy(info->name, base.name, sizeof(info->name));
    info->class_flags = 0; // one object is component and controller: not distributable
    copy_to_field(effect.sub_categories, info->sub_categories, sizeof(info->sub_categories));
    copy_to_field(effect.vendor, info->vendor, sizeof(info->vendor));
    copy_to_field(effect.version, info->version, sizeof(info->version));
    copy_to_field(sdk_version, info->sdk_version, sizeof(info->sdk_version));
    return result::ok;
}

TResult Vst3Factory::get_class_info_unicode(std::int32_t index, ClassInfoW* info) {
    if (index != 0 || info == nullptr) {
        return result::invalid_argument;
    }
    ClassInfo2 narrow{};
    get_class_info2(index, &narrow);
    info->cid = narrow.cid;
    info->cardinality = narrow.cardinality;
    std::memcpy(info->category, narrow.category, sizeof(info->category));
    // The 64 counts UTF-16 units, not bytes, and must not exceed the destination's array.
    copy_to_utf16(narrow.name, info->name, 64);
    info->class_flags = narrow.class_flags;
    std::memcpy(info->sub_categories, narrow.sub_categories, sizeof(info->sub_categories));
    copy_to_utf16(narrow.vendor, info->vendor, 64);
    copy_to_utf16(narrow.version, info->version, 64);
    copy_to_utf16(narrow.sdk_version, info->sdk_version, 64);
    return result::ok;
}

TResult Vst3Factory::create_instance(FIdString cid, FIdString interface_id, void** obj) {
    if (obj == nullptr) {
        return result::invalid_argument;
    }
    *obj = nullptr;
    // *obj is already null here, so a refusal or a failed creation leaves the caller no stale
    // pointer.
    if (cid == nullptr || interface_id == nullptr || !is_same_tuid(cid, _recipe.effect.cid)) {
        return result::no;
    }
    UnknownInterface* instance = nullptr;
    try {
        instance = _recipe.effect.create();
    } catch (...) {
        return result::no;
    }
    if (instance == nullptr) {
        return result::no;
    }
    // The new object starts with one reference. If the interface is found, the count goes to 2 and
    // the release below brings it to 1, the caller's. If not, the release takes it to 0 and the
    // object deletes itself.
    const TResult answer = instance->query_interface(interface_id, obj);
    instance->release(); // the caller's reference is the one query_interface added
    return answer;
}

} // namespace plugkit::vst3
