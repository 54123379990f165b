#pragma once

#include "plugkit/vst3/Vst3Interfaces.h"
#include "plugkit/vst3/Vst3RefCount.h"

#include <cstdint>

namespace plugkit::vst3 {

// The one class a module offers: an audio effect whose component is also its controller.
struct ClassRecipe {
    Tuid cid;
    const char* name;
    const char* vendor;
    const char* version;
    const char* sub_categories; // joined by '|'
    // A new component with one reference for the caller; throws when it cannot be made.
    UnknownInterface* (*create)();
};

struct FactoryRecipe {
    const char* vendor;
    const char* url;
    const char* email;
    ClassRecipe effect;
};

inline constexpr const char* audio_module_class = "Audio Module Class";
inline constexpr const char* sdk_version = "VST 3.7.14";

// The module's factory: its information, one class in the three forms of class information,
// and instances of it. Each GetPluginFactory call makes one, released by the host. Any thread.
class Vst3Factory final : public PluginFactory3Interface {
public:
    explicit Vst3Factory(const FactoryRecipe& recipe) : _recipe(recipe) {}

    TResult query_interface(const char* interface_id, void** obj) override;
    std::uint32_t add_ref() override { return _refs.add(); }
    std::uint32_t release() override;

    TResult get_factory_info(FactoryInfo* info) override;
    std::int32_t count_classes() override { return 1; }
    TResult get_class_info(std::int32_t index, ClassInfo* info) override;
    // Answers result::no for another class or when the instance cannot be made, result::
    // no_interface when it lacks iid.
    TResult create_instance(FIdString cid, FIdString interface_id, void** obj) override;
    TResult get_class_info2(std::int32_t index, ClassInfo2* info) override;
    TResult get_class_info_unicode(std::int32_t index, ClassInfoW* info) override;
    // The host context is not needed: each component gets its own in initialize.
    TResult set_host_context(UnknownInterface* /*context*/) override { return result::ok; }

private:
    ~Vst3Factory() = default;

    RefCount _refs;
    const FactoryRecipe& _recipe;
};

} // namespace plugkit::vst3
