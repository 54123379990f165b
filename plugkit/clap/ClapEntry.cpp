/*
 * Keeps one mutex-guarded record for the whole library: an init count and the plug-in's folder.
 * The first init stores the folder, nested calls change only the count, and the deinit that brings
 * it back to 0 clears the folder.
 */
#include "plugkit/clap/ClapEntry.h"

#include <mutex>

namespace plugkit::clap_module {

namespace {

struct ModuleState {
    std::mutex lock;
    int init_count = 0;
    std::string folder;
};

ModuleState& use_state() {
    static ModuleState state;
    return state;
}

std::string folder_of(const char* path) {
    if (path == nullptr) {
        return {};
    }
    const std::string file(path);
    // Either separator counts: "/a/b.clap" gives "/a", while "b.clap" has none and gives an empty
    // folder.
    const std::size_t cut = file.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : file.substr(0, cut);
}

} // namespace

bool init(const char* plugin_path) {
    try {
        ModuleState& state = use_state();
        const std::lock_guard<std::mutex> guard(state.lock);
        // The old count is tested, so a repeated init keeps the first path.
        if (state.init_count++ == 0) {
            state.folder = folder_of(plugin_path);
        }
        return true;
    } catch (...) {
        return false;
    }
}

void deinit() {
    ModuleState& state = use_state();
    const std::lock_guard<std::mutex> guard(state.lock);
    // A deinit without its init is the host's mistake; the count never goes below 0.
    if (state.init_count > 0 && --state.init_count == 0) {
        state.folder.clear();
    }
}

bool is_initialised() {
    ModuleState& state = use_state();
    const std::lock_guard<std::mutex> guard(state.lock);
    return state.init_count > 0;
}

std::string get_plugin_folder() {
    ModuleState& state = use_state();
    const std::lock_guard<std::mutex> guard(state.lock);
    return state.folder;
}

} // namespace plugkit::clap_module
