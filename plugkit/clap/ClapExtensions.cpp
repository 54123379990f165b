/*
 * Provides the C function tables through which a CLAP host drives a plug-in instance. Most
 * functions check their pointer arguments where they must, then go through one wrapper that finds
 * the adapter, runs a lambda on it and turns failure into a neutral answer. The host first
 * receives the plug-in record, then asks get_extension for further tables, some of which depend on
 * what the instance has. The tables are constants shared by all instances, so instance state is
 * reached only through the record passed to each call.
 */
#include "plugkit/clap/ClapExtensions.h"

#include "plugkit/clap/ClapEditorShell.h"
#include "plugkit/clap/ClapPlugin.h"

#include <cstring>

namespace plugkit {

namespace {

// Every function the host calls goes through here: a record that is not one of ours, or an
// error raised below, gets the neutral answer and nothing reaches the host.
template <class Result, class Call>
Result call(const clap::Plugin* plugin, Result neutral, Call&& what) {
    ClapPlugin* self = ClapPlugin::from(plugin);
    if (self == nullptr) {
        return neutral;
    }
    try {
        // Runs before this function returns, which is why callers can capture their arguments by
        // reference. Anything the lambda wrote to an output pointer before raising stays written;
        // only the returned answer is replaced.
        return what(*self);
    } catch (...) {
        return neutral;
    }
}

template <class Call>
void call_void(const clap::Plugin* plugin, Call&& what) {
    // The wrapper needs a result type to deduce, so a dummy 0 stands in and is dropped.
    call(plugin, 0, [&](ClapPlugin& self) {
        what(self);
        return 0;
    });
}

// ---------------------------------------------------------------- the record

bool plugin_init(const clap::Plugin* plugin) {
    return call(plugin, false, [](ClapPlugin& self) { return self.init(); });
}

void plugin_destroy(const clap::Plugin* plugin) {
    // Bypasses the wrapper because the adapter no longer exists afterwards. The record belongs to
    // the adapter, so the host's pointer is dead once this returns; for a foreign record the
    // delete acts on null and does nothing.
    delete ClapPlugin::from(plugin); // the destructor catches what its parts raise
}

bool plugin_activate(const clap::Plugin* plugin, double rate, std::uint32_t min_frames,
                     std::uint32_t max_frames) {
    return call(plugin, false,
                [&](ClapPlugin& self) { return self.activate(rate, min_frames, max_frames); });
}

void plugin_deactivate(const clap::Plugin* plugin) {
    call_void(plugin, [](ClapPlugin& self) { self.deactivate(); });
}

bool plugin_start_processing(const clap::Plugin* plugin) {
    return call(plugin, false, [](ClapPlugin& self) { return self.start_processing(); });
}

void plugin_stop_processing(const clap::Plugin* plugin) {
    call_void(plugin, [](ClapPlugin& self) { self.stop_processing(); });
}

void plugin_reset(const clap::Plugin* plugin) {
    call_void(plugin, [](ClapPlugin& self) { self.reset(); });
}

clap::ProcessStatus plugin_process(const clap::Plugin* plugin, const clap::Process* process) {
    // Tested before the wrapper because the lambda turns the pointer into a reference.
    if (process == nullptr) {
        return clap::process_status::error;
    }
    return call(plugin, clap::process_status::error,
                [&](ClapPlugin& self) { return self.process(*process); });
}

const void* plugin_get_extension(const clap::Plugin* plugin, const char* id) {
    if (id == nullptr) {
        return nullptr;
    }
    // The cast fixes the deduced result type as const void*. A bare nullptr would deduce
    // std::nullptr_t, to which the adapter's answer cannot convert.
    return call(plugin, static_cast<const void*>(nullptr),
                [&](ClapPlugin& self) { return self.get_extension(id); });
}

void plugin_on_main_thread(const clap::Plugin* plugin) {
    call_void(plugin, [](ClapPlugin& self) { self.on_main_thread(); });
}

// ---------------------------------------------------------------- audio-ports

std::uint32_t audio_ports_count(const clap::Plugin* plugin, bool is_input) {
    // The port functions are static members, so the audio layout cannot depend on the instance;
    // the record is checked only to refuse foreign ones.
    return ClapPlugin::from(plugin) != nullptr ? ClapPlugin::count_audio_ports(is_input) : 0;
}

bool audio_ports_get(const clap::Plugin* plugin, std::uint32_t index, bool is_input,
                     clap::AudioPortInfo* info) {
    return info != nullptr && ClapPlugin::from(plugin) != nullptr &&
           ClapPlugin::get_audio_port(index, is_input, *info);
}

// Filled by position, as are the other tables here: the order must follow the fields of the record
// type.
constexpr clap::PluginAudioPorts audio_ports{&audio_ports_count, &audio_ports_get};

// ---------------------------------------------------------------- note-ports

std::uint32_t note_ports_count(const clap::Plugin* plugin, bool is_input) {
    // The typed zero makes the wrapper return std::uint32_t; a plain 0 would deduce int and pass
    // the count through a signed type.
    return call(plugin, std::uint32_t{0},
                [&](ClapPlugin& self) { return self.count_note_ports(is_input); });
}

bool note_ports_get(const clap::Plugin* plugin, std::uint32_t index, bool is_input,
                    clap::NotePortInfo* info) {
    // The null test must come first, since the lambda dereferences info; && skips the call when it
    // fails.
    return info != nullptr && call(plugin, false, [&](ClapPlugin& self) {
               return self.get_note_port(index, is_input, *info);
           });
}

constexpr clap::PluginNotePorts note_ports{&note_ports_count, &note_ports_get};

// ---------------------------------------------------------------- params

std::uint32_t params_count(const clap::Plugin* plugin) {
    return call(plugin, std::uint32_t{0},
                [](ClapPlugin& self) { return self.use_params().count(); });
}

bool params_get_info(const clap::Plugin* plugin, std::uint32_t index, clap::ParamInfo* info) {
    return info != nullptr && call(plugin, false, [&](ClapPlugin& self) {
               return self.use_params().get_info(index, *info);
           });
}

bool params_get_value(const clap::Plugin* plugin, clap::Id id, double* value) {
    return value != nullptr && call(plugin, false, [&](ClapPlugin& self) {
               return self.use_params().get_value(id, *value);
           });
}

bool params_value_to_text(const clap::Plugin* plugin, clap::Id id, double value, char* text,
                          std::uint32_t capacity) {
    return call(plugin, false, [&](ClapPlugin& self) {
        return self.use_params().value_to_text(id, value, text, capacity);
    });
}

bool params_text_to_value(const clap::Plugin* plugin, clap::Id id, const char* text,
                          double* value) {
    return value != nullptr && call(plugin, false, [&](ClapPlugin& self) {
               return self.use_params().text_to_value(id, text, *value);
           });
}

void params_flush(const clap::Plugin* plugin, const clap::InputEvents* in,
                  const clap::OutputEvents* out) {
    call_void(plugin, [&](ClapPlugin& self) { self.flush(in, out); });
}

// The host gets this table from get_extension only when the adapter has its parameter object.
constexpr clap::PluginParams params{&params_count,         &params_get_info,      &params_get_value,
                                    &params_value_to_text, &params_text_to_value, &params_flush};

// ---------------------------------------------------------------- state

bool state_save(const clap::Plugin* plugin, const clap::OStream* stream) {
    return call(plugin, false, [&](ClapPlugin& self) { return self.save_state(stream); });
}

bool state_load(const clap::Plugin* plugin, const clap::IStream* stream) {
    return call(plugin, false, [&](ClapPlugin& self) { return self.load_state(stream); });
}

constexpr clap::PluginState state{&state_save, &state_load};

// ---------------------------------------------------------------- latency

std::uint32_t latency_get(const clap::Plugin* /*plugin*/) {
    // Zero frames of delay for any record, so the host has nothing to compensate and needs no
    // latency change notice.
    return 0;
}

constexpr clap::PluginLatency latency{&latency_get};

// ---------------------------------------------------------------- gui

bool gui_is_api_supported(const clap::Plugin* plugin, const char* api, bool is_floating) {
    return call(plugin, false,
                [&](ClapPlugin& self) { return self.is_gui_api_supported(api, is_floating); });
}

bool gui_get_preferred_api(const clap::Plugin* plugin, const char** api, bool* is_floating) {
    // Both outputs are needed, and they are written only when there is an editor; on a false
    // answer from that test they keep the host's values.
    return api != nullptr && is_floating != nullptr && call(plugin, false, [&](ClapPlugin& self) {
               if (!self.has_editor()) {
                   return false;
               }
               *api = self.get_gui_api();
               *is_floating = false;
               return true;
           });
}

bool gui_create(const clap::Plugin* plugin, const char* api, bool is_floating) {
    return call(plugin, false, [&](ClapPlugin& self) { return self.create_gui(api, is_floating); });
}

void gui_destroy(const clap::Plugin* plugin) {
    call_void(plugin, [](ClapPlugin& self) { self.destroy_gui(); });
}

bool gui_set_scale(const clap::Plugin* plugin, double scale) {
    return call(plugin, false, [&](ClapPlugin& self) { return self.set_gui_scale(scale); });
}

bool gui_get_size(const clap::Plugin* plugin, std::uint32_t* width, std::uint32_t* height) {
    return width != nullptr && height != nullptr && call(plugin, false, [&](ClapPlugin& self) {
               return self.get_gui_size(*width, *height);
           });
}

bool gui_can_resize(const clap::Plugin* /*plugin*/) {
    // Agrees with the resize hints and with gui_set_size; if resizing is ever allowed, all of
    // these have to change together.
    return false;
}

// Hints of a window that cannot be resized (some hosts refuse an editor without them).
bool gui_get_resize_hints(const clap::Plugin* plugin, clap::GuiResizeHints* hints) {
    if (hints == nullptr || ClapPlugin::from(plugin) == nullptr) {
        return false;
    }
    *hints = {false, false, false, 0, 0};
    return true;
}

// The only usable size is the editor's own.
bool gui_adjust_size(const clap::Plugin* plugin, std::uint32_t* width, std::uint32_t* height) {
    // Overwrites the host's proposal instead of judging it: with a 640 by 480 editor, a proposed
    // 800 by 600 comes back as 640 by 480.
    return gui_get_size(plugin, width, height);
}

bool gui_set_size(const clap::Plugin* plugin, std::uint32_t width, std::uint32_t height) {
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    // Nothing is resized; the answer only tells whether the request equals the current size. For a
    // 640 by 480 editor, 640 by 480 gives true and 641 by 480 gives false. A failed size query
    // also gives false, so the zeros above are never compared as a size.
    return gui_get_size(plugin, &w, &h) && w == width && h == height;
}

bool gui_set_parent(const clap::Plugin* plugin, const clap::Window* window) {
    return window != nullptr &&
           call(plugin, false, [&](ClapPlugin& self) { return self.set_gui_parent(*window); });
}

// Embedded windows only.
bool gui_set_transient(const clap::Plugin* /*plugin*/, const clap::Window* /*window*/) {
    return false;
}

// Titles concern floating windows, and this editor is only ever embedded, so the text is ignored.
void gui_suggest_title(const clap::Plugin* /*plugin*/, const char* /*title*/) {}

// The editor lives inside the host's window, which the host shows and hides.
bool gui_show(const clap::Plugin* plugin) {
    // Does no work: true only says that the record is one of ours.
    return ClapPlugin::from(plugin) != nullptr;
}

bool gui_hide(const clap::Plugin* plugin) {
    return ClapPlugin::from(plugin) != nullptr;
}

// Several neighbours share a signature, such as show and hide, or adjust_size and get_size, so a
// swapped pair would still compile and the host would call the wrong one.
constexpr clap::PluginGui gui{&gui_is_api_supported,
                              &gui_get_preferred_api,
                              &gui_create,
                              &gui_destroy,
                              &gui_set_scale,
                              &gui_get_size,
                              &gui_can_resize,
                              &gui_get_resize_hints,
                              &gui_adjust_size,
                              &gui_set_size,
                              &gui_set_parent,
                              &gui_set_transient,
                              &gui_suggest_title,
                              &gui_show,
                              &gui_hide};

// ---------------------------------------------------------------- timer and descriptors

void timer_on_timer(const clap::Plugin* plugin, clap::Id timer_id) {
    call_void(plugin, [&](ClapPlugin& self) { self.on_timer(timer_id); });
}

constexpr clap::PluginTimerSupport timer_support{&timer_on_timer};

void fd_on_fd(const clap::Plugin* plugin, int fd, std::uint32_t flags) {
    call_void(plugin, [&](ClapPlugin& self) { self.on_fd(fd, flags); });
}

constexpr clap::PluginPosixFdSupport posix_fd_support{&fd_on_fd};

} // namespace

clap::Plugin make_plugin_record(const clap::PluginDescriptor* descriptor, ClapPlugin* plugin) {
    // The second field is the adapter pointer that every later call recovers from the record. The
    // functions after it are matched by position, and deactivate, stop_processing, reset and
    // on_main_thread share one signature, so the compiler cannot catch a mix-up among them.
    return {descriptor,
            plugin,
            &plugin_init,
            &plugin_destroy,
            &plugin_activate,
            &plugin_deactivate,
            &plugin_start_processing,
            &plugin_stop_processing,
            &plugin_reset,
            &plugin_process,
            &plugin_get_extension,
            &plugin_on_main_thread};
}

const void* ClapPlugin::get_extension(const char* id) const {
    // Compares the text, not the address, because the host may pass its own copy of the name. The
    // id must not be null; plugin_get_extension refuses that before calling here.
    const auto is = [id](const char* name) { return std::strcmp(id, name) == 0; };
    if (is(clap::ext_audio_ports)) {
        return &audio_ports;
    }
    if (is(clap::ext_note_ports)) {
        return &note_ports;
    }
    if (is(clap::ext_params)) {
        // Without the parameter object the host is told that the extension is absent, so it has no
        // table through which to ask for parameters.
        return _params != nullptr ? &params : nullptr;
    }
    if (is(clap::ext_state)) {
        return &state;
    }
    if (is(clap::ext_latency)) {
        return &latency;
    }
    if (is(clap::ext_gui)) {
        // Offered whenever there is an editor: hosts that scan decide from it alone, often
        // without offering timers (see ClapPlugin::start_editor_clock).
        return has_editor() ? &gui : nullptr;
    }
    if (is(clap::ext_timer_support)) {
        // Offered without a condition, unlike the descriptor table below, which needs an editor
        // shell that has something to watch.
        return &timer_support;
    }
    if (is(clap::ext_posix_fd_support)) {
        // The shell is tested first because && then guards the virtual call: no shell, or one that
        // watches no descriptor, both answer null.
        return _editor != nullptr && _editor->watches_fd() ? &posix_fd_support : nullptr;
    }
    // In CLAP, null means that the extension is not supported, so unknown names need no other
    // handling.
    return nullptr;
}

} // namespace plugkit
