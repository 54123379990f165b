/*
 * Implements the C callbacks an LV2 host calls, by turning the instance handle back into an
 * Lv2Plugin and forwarding to it. State is saved as one binary chunk under one property and read
 * back the same way. The state and worker callbacks are reached through two constant tables that
 * extension_data hands out. A handle is valid from instantiate until cleanup deletes it.
 */
#include "plugkit/lv2/Lv2Entry.h"

#include "plugkit/lv2/Lv2Worker.h"

#include <lv2/state/state.h>

#include <cstring>
#include <vector>

namespace plugkit::lv2_entry {

namespace {

// The handle is the Lv2Plugin pointer that Lv2Entry::instantiate released, so the cast must name
// exactly that type.
Lv2Plugin& use_plugin(LV2_Handle instance) {
    return *static_cast<Lv2Plugin*>(instance);
}

LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle,
                      std::uint32_t /*flags*/, const LV2_Feature* const* /*features*/) {
    try {
        Lv2Plugin& plugin = use_plugin(instance);
        const std::vector<std::uint8_t> chunk = plugin.get_state_chunk();
        const Lv2Urids& urids = plugin.use_urids();
        // The flags tell the host that the bytes hold no pointers, so it may copy them plainly,
        // and that they can be read on another kind of machine.
        return store(handle, urids.state_chunk, chunk.data(), chunk.size(), urids.atom_chunk,
                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle handle, std::uint32_t /*flags*/,
                         const LV2_Feature* const* /*features*/) {
    try {
        Lv2Plugin& plugin = use_plugin(instance);
        const Lv2Urids& urids = plugin.use_urids();
        std::size_t size = 0;
        std::uint32_t type = 0;
        std::uint32_t flags = 0;
        const void* data = retrieve(handle, urids.state_chunk, &size, &type, &flags);
        // Nothing was saved under this property. The effect keeps its present state, as it does
        // after a wrong type below.
        if (data == nullptr) {
            return LV2_STATE_ERR_NO_PROPERTY;
        }
        if (type != urids.atom_chunk) {
            return LV2_STATE_ERR_BAD_TYPE;
        }
        return plugin.set_state_chunk(static_cast<const std::uint8_t*>(data), size)
                   ? LV2_STATE_SUCCESS
                   : LV2_STATE_ERR_UNKNOWN;
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

// Static, because extension_data gives the host its address to use after the call has returned.
constexpr LV2_State_Interface state_interface{save, restore};

// The host's worker runs the background jobs and the editor channel's file work.
LV2_Worker_Status work(LV2_Handle instance, LV2_Worker_Respond_Function respond,
                       LV2_Worker_Respond_Handle handle, std::uint32_t size, const void* data) {
    try {
        return use_plugin(instance).use_worker().work(respond, handle, size, data);
    } catch (...) {
        return LV2_WORKER_ERR_UNKNOWN;
    }
}

// The host calls this in the audio context with a reply the worker sent through respond.
LV2_Worker_Status work_response(LV2_Handle instance, std::uint32_t size, const void* body) {
    return use_plugin(instance).use_worker().work_response(size, body);
}

// The null is the optional end_run callback: nothing here has to happen when a batch of replies
// ends.
constexpr LV2_Worker_Interface worker_interface{work, work_response, nullptr};

const void* find_feature(const LV2_Feature* const* features, const char* uri) {
    // The list ends with a null pointer, and a null list counts as empty. The first feature with a
    // matching URI wins.
    for (std::size_t i = 0; features != nullptr && features[i] != nullptr; ++i) {
        if (features[i]->URI != nullptr && std::strcmp(features[i]->URI, uri) == 0) {
            return features[i]->data;
        }
    }
    return nullptr;
}

} // namespace

const LV2_URID_Map* find_map(const LV2_Feature* const* features) {
    return static_cast<const LV2_URID_Map*>(find_feature(features, LV2_URID__map));
}

const LV2_Worker_Schedule* find_schedule(const LV2_Feature* const* features) {
    const auto* schedule =
        static_cast<const LV2_Worker_Schedule*>(find_feature(features, LV2_WORKER__schedule));
    // A feature without its function counts as absent, so instantiate gives the plug-in a
    // background thread of its own instead.
    return schedule != nullptr && schedule->schedule_work != nullptr ? schedule : nullptr;
}

void connect_port(LV2_Handle instance, std::uint32_t port, void* data) {
    use_plugin(instance).connect_port(port, data);
}

void activate(LV2_Handle instance) {
    try {
        use_plugin(instance).activate();
    } catch (...) {
        // The effect keeps its state.
    }
}

void run(LV2_Handle instance, std::uint32_t frames) {
    try {
        use_plugin(instance).run(frames);
    } catch (...) {
        // The block is left as far as it got.
    }
}

// There is nothing to undo: the DSP is reset by the next activate.
void deactivate(LV2_Handle /*instance*/) {}

void cleanup(LV2_Handle instance) {
    // Takes back the ownership that instantiate gave up with release().
    delete static_cast<Lv2Plugin*>(instance);
}

const void* extension_data(const char* uri) {
    if (uri != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0) {
        return &state_interface;
    }
    if (uri != nullptr && std::strcmp(uri, LV2_WORKER__interface) == 0) {
        return &worker_interface;
    }
    return nullptr;
}

} // namespace plugkit::lv2_entry
