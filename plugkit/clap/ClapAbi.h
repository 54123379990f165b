/*
 * Declares the records and constants through which a CLAP host and the plug-in call each other.
 * The host finds PluginEntry, calls init, fetches the factory, picks a descriptor and creates a
 * Plugin, handing over its own Host record. Control then runs through function pointers: init,
 * activate, start_processing, repeated process calls, and back down in reverse order. Optional
 * abilities are found by passing an id string to get_extension on either side, which yields a
 * table such as PluginParams or HostParams. Notes and parameter changes travel as events that
 * begin with an EventHeader. The closing assertions hold the layouts to the binary contract.
 */
#pragma once

// The CLAP 1.x binary interface as this plug-in speaks it: the entry record, the plug-in
// factory, descriptors, the plug-in and host records, processing, events, streams and the
// extensions the plug-in offers or asks the host for. Plain C records; the first argument of
// every function is the record it came from. Layouts are pinned by static assertions for the
// two 64-bit targets (Linux x86_64, Windows x64), which agree on every record.
//
// Thread tags used below: [main] the host's main thread, [audio] the audio-thread role (one
// call at a time per instance), [any] any thread, even concurrently.

#include <cstddef>
#include <cstdint>

namespace plugkit::clap {

// The interface version every record this plug-in fills carries; a host of major version 1 or
// later is compatible.
struct Version {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};
inline constexpr Version version{1, 2, 10};
inline constexpr bool is_compatible(const Version& v) {
    // Only the major number decides: 1.0.0 and 2.0.0 pass, 0.26.0 is refused.
    return v.major >= 1;
}

using Id = std::uint32_t;
// All bits set, which no real port or parameter may use as its id; it stands for "none", as in
// AudioPortInfo::in_place_pair.
inline constexpr Id invalid_id = 0xFFFFFFFF;
// Array sizes include the terminator, so a name holds at most 255 bytes of text. Changing either
// size moves the fields behind the array and breaks the binary layout.
inline constexpr std::size_t name_size = 256;
inline constexpr std::size_t path_size = 1024;

// ---------------------------------------------------------------- entry and factory

// The one symbol the library exports, a data symbol named clap_entry.
struct PluginEntry {
    Version clap_version;
    // The first call into the library, with the path of the file itself; false: the host
    // calls nothing else. Serialised with deinit; pairs may repeat.
    bool (*init)(const char* plugin_path);
    void (*deinit)();
    // Null for an unknown id. [any]
    const void* (*get_factory)(const char* factory_id);
};

// Ids are matched by their characters, not by address, since the host passes its own copy of the
// string. The same holds for the extension ids.
inline constexpr const char* plugin_factory_id = "clap.plugin-factory";

// Read by the host before an instance exists. The strings are borrowed, not copied into the
// record, so they have to stay alive as long as the host may look at them.
struct PluginDescriptor {
    Version clap_version;
    // The identity a host stores in projects and passes back to create_plugin. Changing it makes
    // saved sessions lose the plug-in, whereas name is only for display.
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated
};

// Declared ahead because the factory's signatures mention both records before their definitions.
struct Host;
struct Plugin;

struct PluginFactory {
    // Descriptor indices run from 0 to this count minus 1; create_plugin then takes the
    // descriptor's id, not its index.
    std::uint32_t (*get_plugin_count)(const PluginFactory* factory);
    const PluginDescriptor* (*get_plugin_descriptor)(const PluginFactory* factory,
                                                     std::uint32_t index);
    // The plug-in must not call the host in here. Null on error. [any]
    const Plugin* (*create_plugin)(const PluginFactory* factory, const Host* host,
                                   const char* plugin_id);
};

// ---------------------------------------------------------------- processing

struct AudioBuffer {
    // Samples are planar: data32[c][i] is frame i of channel c. A block uses either data32 or
    // data64, so the pointer must be tested before it is followed.
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    // Bit c set means channel c holds one value for the whole block, so 3 marks both stereo
    // channels as constant. It is only a hint: the samples must be written all the same.
    std::uint64_t constant_mask;
};

// Common prefix of the event records. A reader looks at the header first and casts to the full
// record only once the type is known; size lets it copy or pass over the others.
struct EventHeader {
    std::uint32_t size; // of the whole event
    std::uint32_t time; // frame offset in the block
    // Types are numbered separately in each space, so type means nothing until space_id has been
    // compared with core_event_space.
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};

inline constexpr std::uint16_t core_event_space = 0;

namespace event_flag {
// Independent bits of EventHeader::flags; an event that is both live and not to be recorded
// carries 3.
inline constexpr std::uint32_t is_live = 1;
inline constexpr std::uint32_t dont_record = 2;
} // namespace event_flag

namespace event_type {
// Ordinals, not bits, so they are compared with ==. The four note types from note_on to note_end
// share EventNote and the two gesture types share EventParamGesture; only the type tells them
// apart.
inline constexpr std::uint16_t note_on = 0;
inline constexpr std::uint16_t note_off = 1;
inline constexpr std::uint16_t note_choke = 2;
inline constexpr std::uint16_t note_end = 3;
inline constexpr std::uint16_t note_expression = 4;
inline constexpr std::uint16_t param_value = 5;
inline constexpr std::uint16_t param_mod = 6;
inline constexpr std::uint16_t param_gesture_begin = 7;
inline constexpr std::uint16_t param_gesture_end = 8;
inline constexpr std::uint16_t transport = 9;
inline constexpr std::uint16_t midi = 10;
inline constexpr std::uint16_t midi_sysex = 11;
inline constexpr std::uint16_t midi2 = 12;
} // namespace event_type

struct EventNote {
    EventHeader header;
    // In the address fields -1 is a wildcard: a note_off with key 60 and -1 in the other three
    // ends key 60 on every port and channel.
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    // Runs from 0 to 1, so a full MIDI velocity of 127 corresponds to 1.0.
    double velocity;
};

// A plain (not normalised) value; the four address fields are -1 for a global change.
struct EventParamValue {
    EventHeader header;
    Id param_id;
    // The pointer the plug-in published in ParamInfo, handed back to save a lookup. It may be
    // null, so param_id alone must be enough to find the parameter.
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

// Brackets a run of value changes to one parameter, so the host can record a knob drag as one
// touch. Every begin needs its end, or the host goes on treating the knob as held.
struct EventParamGesture {
    EventHeader header;
    Id param_id;
};

// Fixed-point beat and second positions: value / 2^31.
using BeatTime = std::int64_t;
using SecTime = std::int64_t;

namespace transport_flag {
// The has_ bits tell which EventTransport fields carry data; without has_tempo, tempo must be
// ignored. A playing host that gives tempo and beats sets 1 + 2 + 0x10 = 0x13.
inline constexpr std::uint32_t has_tempo = 1;
inline constexpr std::uint32_t has_beats_timeline = 2;
inline constexpr std::uint32_t has_seconds_timeline = 4;
inline constexpr std::uint32_t has_time_signature = 8;
inline constexpr std::uint32_t is_playing = 0x10;
inline constexpr std::uint32_t is_recording = 0x20;
inline constexpr std::uint32_t is_loop_active = 0x40;
inline constexpr std::uint32_t is_within_pre_roll = 0x80;
} // namespace transport_flag

struct EventTransport {
    EventHeader header;
    std::uint32_t flags;
    // Beat 3 arrives as 3 * 2^31 = 6442450944. Convert to double before dividing, since integer
    // division would drop the fraction of the beat.
    BeatTime song_pos_beats;
    SecTime song_pos_seconds;
    double tempo;     // beats per minute
    // Describes a tempo ramp: 120 with an increment of 0.001 reaches 120.48 after 480 frames.
    double tempo_inc; // per sample
    BeatTime loop_start_beats;
    BeatTime loop_end_beats;
    SecTime loop_start_seconds;
    SecTime loop_end_seconds;
    // Start of the current bar in beats, so song_pos_beats minus bar_start is the place within the
    // bar: in 4/4 at beat 6 it is 6 - 4 = 2.
    BeatTime bar_start;
    std::int32_t bar_number;
    std::uint16_t tsig_num;
    std::uint16_t tsig_denom;
};

struct EventMidi {
    EventHeader header;
    std::uint16_t port_index;
    // One short message, status byte first: 0x90, 60, 100 is a note-on for key 60 on the first
    // channel. Longer system-exclusive data does not fit and has its own event type.
    std::uint8_t data[3];
};

// A list owned by the host and read through calls: size once, then get for each index below it.
// The events are valid only during the process or flush call, so anything needed later must be
// copied.
struct InputEvents {
    void* ctx;
    std::uint32_t (*size)(const InputEvents* list);
    const EventHeader* (*get)(const InputEvents* list, std::uint32_t index);
};

// Since the host copies, an event can be built on the stack. Events have to be pushed in order of
// their time.
struct OutputEvents {
    void* ctx;
    // The host copies the event; false: not queued.
    bool (*try_push)(const OutputEvents* list, const EventHeader* event);
};

struct Process {
    std::int64_t steady_time; // -1 if unknown
    // May differ from block to block but stays within the bounds given to activate.
    std::uint32_t frames_count;
    const EventTransport* transport; // null: a free-running host
    // An array of ports, not channels: one stereo input gives audio_inputs_count 1 and
    // audio_inputs[0].channel_count 2.
    const AudioBuffer* audio_inputs;
    AudioBuffer* audio_outputs;
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    // The order lets one forward pass split the block: an event at time 64 in a 256-frame block
    // means rendering 64 frames, applying it, then rendering the remaining 192.
    const InputEvents* in_events; // sorted by time
    const OutputEvents* out_events;
};

using ProcessStatus = std::int32_t;
namespace process_status {
// Tells the host to discard the block's output.
inline constexpr ProcessStatus error = 0;
// The word continue is reserved in C++, hence the different name.
inline constexpr ProcessStatus proceed = 1; // CONTINUE
// From here on the host may stop calling process: once the output is quiet, once the tail has run
// out or, for sleep, until a new event or input arrives. Sleeping while echoes still sound would
// cut them off.
inline constexpr ProcessStatus continue_if_not_quiet = 2;
inline constexpr ProcessStatus tail = 3;
inline constexpr ProcessStatus sleep = 4;
} // namespace process_status

// ---------------------------------------------------------------- plug-in and host

struct Plugin {
    const PluginDescriptor* desc;
    // The callbacks are plain C functions that receive only this record, so this pointer is their
    // way back to the plug-in's own object.
    void* plugin_data;
    // The first place where the plug-in may call the host, which create_plugin forbids.
    bool (*init)(const Plugin* plugin);    // [main]
    void (*destroy)(const Plugin* plugin); // [main], inactive
    // Rate and block bounds hold until deactivate, so buffers sized here for max_frames_count
    // serve every later block and the audio thread need not allocate.
    bool (*activate)(const Plugin* plugin, double sample_rate, std::uint32_t min_frames_count,
                     std::uint32_t max_frames_count);                       // [main], inactive
    void (*deactivate)(const Plugin* plugin);                               // [main], active
    bool (*start_processing)(const Plugin* plugin);                         // [audio]
    void (*stop_processing)(const Plugin* plugin);                          // [audio]
    // Drops sounding state such as delay lines and voices, but keeps the parameter values.
    void (*reset)(const Plugin* plugin);                                    // [audio]
    ProcessStatus (*process)(const Plugin* plugin, const Process* process); // [audio]
    // Null means the extension is not supported. Hosts keep the returned table, so it must live as
    // long as the plug-in.
    const void* (*get_extension)(const Plugin* plugin, const char* id);     // [any]
    // Answers Host::request_callback, which is how the audio thread hands work to the main thread.
    void (*on_main_thread)(const Plugin* plugin);                           // [main]
};

struct Host {
    Version clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension)(const Host* host, const char* extension_id); // [any]
    // The three requests return at once and the host acts later, so the caller must not count on
    // the effect having happened yet.
    void (*request_restart)(const Host* host);                                // [any]
    void (*request_process)(const Host* host);                                // [any]
    void (*request_callback)(const Host* host);                               // [any]
};

// ---------------------------------------------------------------- extensions

inline constexpr const char* ext_audio_ports = "clap.audio-ports";
inline constexpr const char* ext_note_ports = "clap.note-ports";
// One id can name both halves of an extension: this one yields PluginParams from the plug-in and
// HostParams from the host. The thread-check and log ids exist on the host side only.
inline constexpr const char* ext_params = "clap.params";
inline constexpr const char* ext_state = "clap.state";
inline constexpr const char* ext_gui = "clap.gui";
inline constexpr const char* ext_latency = "clap.latency";
inline constexpr const char* ext_posix_fd_support = "clap.posix-fd-support";
inline constexpr const char* ext_timer_support = "clap.timer-support";
inline constexpr const char* ext_thread_check = "clap.thread-check";
inline constexpr const char* ext_log = "clap.log";

// audio-ports [main]
namespace audio_port_flag {
// At most one input and one output port carry this bit, and each must sit at index 0.
inline constexpr std::uint32_t is_main = 1;
// Without this bit the host must supply data32 for the port.
inline constexpr std::uint32_t supports_64bits = 2;
inline constexpr std::uint32_t prefers_64bits = 4;
inline constexpr std::uint32_t requires_common_sample_size = 8;
} // namespace audio_port_flag
inline constexpr const char* port_mono = "mono";
inline constexpr const char* port_stereo = "stereo";

struct AudioPortInfo {
    Id id;
    char name[name_size];
    std::uint32_t flags;
    // Must agree with port_type: 1 for mono, 2 for stereo.
    std::uint32_t channel_count;
    const char* port_type;
    // Id of the opposite port that may share this one's buffer. When paired, input and output
    // pointers can be equal, so a sample must be read before its place is written; invalid_id
    // rules sharing out.
    Id in_place_pair;
};

struct PluginAudioPorts {
    std::uint32_t (*count)(const Plugin* plugin, bool is_input);
    bool (*get)(const Plugin* plugin, std::uint32_t index, bool is_input, AudioPortInfo* info);
};

// note-ports [main]
namespace note_dialect {
inline constexpr std::uint32_t clap = 1;
inline constexpr std::uint32_t midi = 2;
inline constexpr std::uint32_t midi_mpe = 4;
inline constexpr std::uint32_t midi2 = 8;
} // namespace note_dialect

struct NotePortInfo {
    Id id;
    // An or of note_dialect bits, while preferred_dialect is exactly one of them: a port that
    // takes CLAP notes and MIDI but favours MIDI gives 3 and 2.
    std::uint32_t supported_dialects;
    std::uint32_t preferred_dialect;
    char name[name_size];
};

struct PluginNotePorts {
    std::uint32_t (*count)(const Plugin* plugin, bool is_input);
    bool (*get)(const Plugin* plugin, std::uint32_t index, bool is_input, NotePortInfo* info);
};

// params: everything [main] but flush ([audio] while active, else [main]).
namespace param_flag {
// Marks a whole-number parameter; is_enum requires this bit as well. An automatable switch is 1 +
// 0x20 = 0x21.
inline constexpr std::uint32_t is_stepped = 1;
inline constexpr std::uint32_t is_periodic = 2;
inline constexpr std::uint32_t is_hidden = 4;
inline constexpr std::uint32_t is_readonly = 8;
// Links the parameter to the host's own bypass button, so one parameter at most may carry it; it
// is stepped, with 1 meaning bypassed.
inline constexpr std::uint32_t is_bypass = 0x10;
inline constexpr std::uint32_t is_automatable = 0x20;
inline constexpr std::uint32_t is_modulatable = 0x400;
inline constexpr std::uint32_t requires_process = 0x8000;
inline constexpr std::uint32_t is_enum = 0x10000;
} // namespace param_flag

struct ParamInfo {
    // Stored in projects and automation, so it has to stay the same across releases, unlike
    // param_index, which only enumerates.
    Id id;
    std::uint32_t flags;
    void* cookie;
    char name[name_size];
    // A slash-separated group path for the host's parameter tree; empty places the parameter at
    // the root.
    char module[path_size];
    double min_value; // plain values, finite
    double max_value;
    double default_value;
};

struct PluginParams {
    std::uint32_t (*count)(const Plugin* plugin);
    bool (*get_info)(const Plugin* plugin, std::uint32_t param_index, ParamInfo* info);
    bool (*get_value)(const Plugin* plugin, Id param_id, double* out_value);
    // The capacity counts the terminator: with 8, at most 7 characters of text fit.
    bool (*value_to_text)(const Plugin* plugin, Id param_id, double value, char* out_buffer,
                          std::uint32_t out_buffer_capacity);
    bool (*text_to_value)(const Plugin* plugin, Id param_id, const char* text, double* out_value);
    // Carries parameter events when no process call does. It never runs at the same time as
    // process, so both can share their event handling.
    void (*flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

namespace param_rescan {
inline constexpr std::uint32_t values = 1;
inline constexpr std::uint32_t text = 2;
inline constexpr std::uint32_t info = 4;
// Announces that the set of parameters itself changed, which is allowed only while the plug-in is
// inactive; values is enough after loading a state.
inline constexpr std::uint32_t all = 8;
} // namespace param_rescan

struct HostParams {
    void (*rescan)(const Host* host, std::uint32_t flags);             // [main]
    void (*clear)(const Host* host, Id param_id, std::uint32_t flags); // [main]
    // Asks for a flush or process call, so that an edit made in the plug-in's window reaches the
    // host even while audio is idle.
    void (*request_flush)(const Host* host);                           // [any], !audio
};

// state [main]; streams may move fewer bytes than asked.
struct OStream {
    void* ctx;
    // Returns the bytes taken, or -1 on error, so the writer loops: 100 bytes may go out as 60 and
    // then 40.
    std::int64_t (*write)(const OStream* stream, const void* buffer, std::uint64_t size);
};

struct IStream {
    void* ctx;
    // Bytes read, 0 at the end, -1 on error.
    std::int64_t (*read)(const IStream* stream, void* buffer, std::uint64_t size);
};

struct PluginState {
    bool (*save)(const Plugin* plugin, const OStream* stream);
    bool (*load)(const Plugin* plugin, const IStream* stream);
};

struct HostState {
    // Needed for changes that are not parameter values; those already imply a changed state.
    void (*mark_dirty)(const Host* host);
};

// gui [main]
inline constexpr const char* window_api_x11 = "x11";
inline constexpr const char* window_api_win32 = "win32";

struct Window {
    const char* api;
    // The api string decides which member is valid. An unsigned long has 8 bytes on Linux and 4 on
    // Windows, but the pointers keep the union at 8 on both.
    union {
        void* cocoa;
        unsigned long x11; // an X Window id
        void* win32;       // an HWND
        void* ptr;
    };
};

struct GuiResizeHints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    // The ratio counts only while preserve_aspect_ratio is true; 16 and 9 keep a window at 16:9.
    std::uint32_t aspect_ratio_width;
    std::uint32_t aspect_ratio_height;
};

struct PluginGui {
    bool (*is_api_supported)(const Plugin* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api)(const Plugin* plugin, const char** api, bool* is_floating);
    // Builds the editor without showing it. Scale and size follow, then set_parent for an embedded
    // window or set_transient for a floating one, and show comes last.
    bool (*create)(const Plugin* plugin, const char* api, bool is_floating);
    void (*destroy)(const Plugin* plugin);
    bool (*set_scale)(const Plugin* plugin, double scale);
    bool (*get_size)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*can_resize)(const Plugin* plugin);
    bool (*get_resize_hints)(const Plugin* plugin, GuiResizeHints* hints);
    // Changes the proposed size in place to one the editor accepts and resizes nothing; set_size
    // applies it.
    bool (*adjust_size)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*set_size)(const Plugin* plugin, std::uint32_t width, std::uint32_t height);
    bool (*set_parent)(const Plugin* plugin, const Window* window);
    bool (*set_transient)(const Plugin* plugin, const Window* window);
    void (*suggest_title)(const Plugin* plugin, const char* title);
    bool (*show)(const Plugin* plugin);
    bool (*hide)(const Plugin* plugin);
};

struct HostGui {
    void (*resize_hints_changed)(const Host* host);
    bool (*request_resize)(const Host* host, std::uint32_t width, std::uint32_t height);
    bool (*request_show)(const Host* host);
    bool (*request_hide)(const Host* host);
    // With was_destroyed true the host still has to call PluginGui::destroy, so cleanup there must
    // cope with a window that is already gone.
    void (*closed)(const Host* host, bool was_destroyed);
};

// posix-fd-support [main]; level-triggered.
namespace posix_fd_flag {
inline constexpr std::uint32_t read = 1;
inline constexpr std::uint32_t write = 2;
inline constexpr std::uint32_t error = 4;
} // namespace posix_fd_flag

struct PluginPosixFdSupport {
    // Called again as long as the descriptor stays ready, so the handler must drain it or the main
    // loop spins.
    void (*on_fd)(const Plugin* plugin, int fd, std::uint32_t flags);
};

struct HostPosixFdSupport {
    bool (*register_fd)(const Host* host, int fd, std::uint32_t flags);
    bool (*modify_fd)(const Host* host, int fd, std::uint32_t flags);
    // Comes before closing the descriptor, because the system may reuse its number for something
    // else.
    bool (*unregister_fd)(const Host* host, int fd);
};

// timer-support [main]; the host may lengthen short periods.
struct PluginTimerSupport {
    // One callback serves all timers of the instance; timer_id tells them apart.
    void (*on_timer)(const Plugin* plugin, Id timer_id);
};

struct HostTimerSupport {
    // The id is written through timer_id and is meaningful only when the call returns true; keep
    // it for unregister_timer.
    bool (*register_timer)(const Host* host, std::uint32_t period_ms, Id* timer_id);
    bool (*unregister_timer)(const Host* host, Id timer_id);
};

// latency [main], while being activated or active.
struct PluginLatency {
    // Counted in frames at the active rate: 10 ms at 48000 Hz is 480.
    std::uint32_t (*get)(const Plugin* plugin);
};

struct HostLatency {
    // Only from inside activate.
    void (*changed)(const Host* host);
};

// thread-check [any]
struct HostThreadCheck {
    // Both answer for the calling thread. Audio is a role, so successive blocks may come from
    // different system threads.
    bool (*is_main_thread)(const Host* host);
    bool (*is_audio_thread)(const Host* host);
};

// log [any]
namespace log_severity {
inline constexpr std::int32_t debug = 0;
inline constexpr std::int32_t info = 1;
inline constexpr std::int32_t warning = 2;
inline constexpr std::int32_t error = 3;
inline constexpr std::int32_t fatal = 4;
// Up to fatal the numbers rise with severity; this and the next one name the side that broke the
// rules instead.
inline constexpr std::int32_t host_misbehaving = 5;
inline constexpr std::int32_t plugin_misbehaving = 6;
} // namespace log_severity

struct HostLog {
    void (*log)(const Host* host, std::int32_t severity, const char* message);
};

// ---------------------------------------------------------------- feature strings

namespace feature {
// Entries for PluginDescriptor::features, which hosts use to sort plug-ins into categories.
inline constexpr const char* audio_effect = "audio-effect";
inline constexpr const char* delay = "delay";
inline constexpr const char* stereo = "stereo";
} // namespace feature

// ---------------------------------------------------------------- layouts

static_assert(sizeof(void*) == 8, "the CLAP layer is built for 64-bit targets only");
static_assert(sizeof(Version) == 12);
// The 12-byte Version is padded to 16 so that init is aligned to 8; three pointers then end at 40.
static_assert(sizeof(PluginEntry) == 40 && offsetof(PluginEntry, init) == 16 &&
              offsetof(PluginEntry, get_factory) == 32);
static_assert(sizeof(PluginFactory) == 24);
static_assert(sizeof(PluginDescriptor) == 88 && offsetof(PluginDescriptor, id) == 16 &&
              offsetof(PluginDescriptor, version) == 64 &&
              offsetof(PluginDescriptor, features) == 80);
static_assert(sizeof(Plugin) == 96 && offsetof(Plugin, init) == 16 &&
              offsetof(Plugin, process) == 72 && offsetof(Plugin, on_main_thread) == 88);
static_assert(sizeof(Host) == 88 && offsetof(Host, host_data) == 16 &&
              offsetof(Host, get_extension) == 56 && offsetof(Host, request_callback) == 80);
static_assert(sizeof(Process) == 64 && offsetof(Process, transport) == 16 &&
              offsetof(Process, audio_inputs_count) == 40 && offsetof(Process, in_events) == 48 &&
              offsetof(Process, out_events) == 56);
static_assert(sizeof(AudioBuffer) == 32 && offsetof(AudioBuffer, channel_count) == 16 &&
              offsetof(AudioBuffer, constant_mask) == 24);
static_assert(sizeof(EventHeader) == 16 && offsetof(EventHeader, space_id) == 8 &&
              offsetof(EventHeader, type) == 10 && offsetof(EventHeader, flags) == 12);
static_assert(sizeof(EventNote) == 40 && offsetof(EventNote, velocity) == 32);
static_assert(sizeof(EventParamValue) == 56 && offsetof(EventParamValue, cookie) == 24 &&
              offsetof(EventParamValue, note_id) == 32 && offsetof(EventParamValue, key) == 40 &&
              offsetof(EventParamValue, value) == 48);
static_assert(sizeof(EventParamGesture) == 20);
static_assert(sizeof(EventTransport) == 104 && offsetof(EventTransport, flags) == 16 &&
              offsetof(EventTransport, tempo) == 40 && offsetof(EventTransport, bar_start) == 88 &&
              offsetof(EventTransport, bar_number) == 96 &&
              offsetof(EventTransport, tsig_denom) == 102);
// The port index ends at 18 and the data bytes at 21; 4-byte alignment rounds the size up to 24.
static_assert(sizeof(EventMidi) == 24 && offsetof(EventMidi, data) == 18);
static_assert(sizeof(InputEvents) == 24 && sizeof(OutputEvents) == 16);
// Here 4 + 256 puts flags at 260; channel_count ends at 268 and the pointer moves on to 272.
static_assert(sizeof(AudioPortInfo) == 288 && offsetof(AudioPortInfo, flags) == 260 &&
              offsetof(AudioPortInfo, port_type) == 272 &&
              offsetof(AudioPortInfo, in_place_pair) == 280);
static_assert(sizeof(NotePortInfo) == 268 && offsetof(NotePortInfo, name) == 12);
// The arrays give 16 + 256 = 272 and 272 + 1024 = 1296; three doubles end at 1320.
static_assert(sizeof(ParamInfo) == 1320 && offsetof(ParamInfo, name) == 16 &&
              offsetof(ParamInfo, module) == 272 && offsetof(ParamInfo, min_value) == 1296 &&
              offsetof(ParamInfo, default_value) == 1312);
static_assert(sizeof(PluginParams) == 48 && sizeof(HostParams) == 24);
static_assert(sizeof(OStream) == 16 && sizeof(IStream) == 16);
static_assert(sizeof(Window) == 16 && offsetof(Window, x11) == 8);
static_assert(sizeof(GuiResizeHints) == 12 && offsetof(GuiResizeHints, aspect_ratio_width) == 4);
// Tables of 8-byte pointers: 15 make 120 and 5 make 40. Size reveals an added or dropped entry but
// not two swapped ones, so the order must be kept by hand.
static_assert(sizeof(PluginGui) == 120 && sizeof(HostGui) == 40);
static_assert(sizeof(HostPosixFdSupport) == 24 && sizeof(HostTimerSupport) == 16);

} // namespace plugkit::clap
