/*
 * Plays a CLAP host for tests: it opens a plug-in entry, drives an instance through its life and
 * records what the plug-in asks for and sends. A ClapFile initialises the entry and hands out its
 * factory; a ClapInstance creates its plug-in from that factory with a TestHost, and has to be
 * activated and started before it processes. Events travel in as raw byte blocks from an EventList
 * and come back through push_event into a bounded list that take_out_events empties. The C
 * callbacks find their object through host_data or ctx, so that object must keep its address while
 * the plug-in can call.
 */
#include "tests/clap/ClapTestHost.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace clap_test {

namespace {

// The event starts zeroed, so a field the caller leaves out reaches the plug-in as 0. The header
// carries the size of the whole concrete event, not of the header alone, which is what lets a
// receiver copy an event it does not know.
template <class Event>
Event make_event(std::uint32_t time, std::uint16_t type) {
    Event event{};
    event.header = {sizeof(Event), time, clap::core_event_space, type, 0};
    return event;
}

// A memory stream that moves at most `piece` bytes per call, as hosts may.
struct StreamBuffer {
    std::vector<std::uint8_t> bytes;
    // Only reads move this; writes append to the end. It never passes bytes.size(), so the
    // subtraction in read_stream cannot wrap.
    std::size_t position = 0;
    std::size_t piece = 1;
};

std::int64_t read_stream(const clap::IStream* stream, void* data, std::uint64_t size) {
    auto& buffer = *static_cast<StreamBuffer*>(stream->ctx);
    const std::size_t left = buffer.bytes.size() - buffer.position;
    // With 10 bytes, a piece of 4 and 64 asked for, the calls return 4, 4, 2 and then 0. A plug-in
    // that takes a short read for the end would lose the rest.
    const std::size_t n =
        std::min<std::size_t>({left, buffer.piece, static_cast<std::size_t>(size)});
    if (n == 0) {
        return 0; // the end (an empty state has no bytes to copy from)
    }
    std::memcpy(data, buffer.bytes.data() + buffer.position, n);
    buffer.position += n;
    return static_cast<std::int64_t>(n);
}

} // namespace

// ---------------------------------------------------------------- file

ClapFile::ClapFile(const std::string& path)
    : _library(std::make_unique<vst2host::ModuleLibrary>(path)) {
    // Both early returns count on _initialised starting out false: use_factory and the destructor
    // test that flag before they touch the entry.
    if (!_library->is_open()) {
        _error = _library->get_error();
        return;
    }
    // The symbol is the entry structure itself, not a function that returns it. It lies inside the
    // module, so the pointer is good only while _library stays open.
    _entry = static_cast<const clap::PluginEntry*>(_library->find_symbol("clap_entry"));
    if (_entry == nullptr) {
        _error = "no clap_entry";
        return;
    }
    init_entry(path);
}

// For an entry already linked into the program: no library is opened, and the path is only handed
// to init. The entry is kept by address and must outlive this object.
ClapFile::ClapFile(const clap::PluginEntry& entry, const std::string& path) : _entry(&entry) {
    init_entry(path);
}

void ClapFile::init_entry(const std::string& path) {
    // The version comes first, because the other members of the entry can be relied on only when
    // the ABI matches.
    if (!clap::is_compatible(_entry->clap_version) || _entry->init == nullptr) {
        _error = "incompatible entry";
        return;
    }
    _initialised = _entry->init(path.c_str());
    if (!_initialised) {
        _error = "entry init refused";
    }
}

// Only an init that succeeded is paired with a deinit. The body runs before the members are
// destroyed, so the library is still loaded during the call.
ClapFile::~ClapFile() {
    if (_initialised && _entry->deinit != nullptr) {
        _entry->deinit();
    }
}

// CLAP allows get_factory only after a successful init. A file that failed to open therefore gives
// null here, and from that a count of 0 and no descriptors.
const clap::PluginFactory* ClapFile::use_factory() const {
    if (!_initialised || _entry->get_factory == nullptr) {
        return nullptr;
    }
    return static_cast<const clap::PluginFactory*>(_entry->get_factory(clap::plugin_factory_id));
}

std::uint32_t ClapFile::get_plugin_count() const {
    const clap::PluginFactory* factory = use_factory();
    return factory != nullptr ? factory->get_plugin_count(factory) : 0;
}

const clap::PluginDescriptor* ClapFile::get_descriptor(std::uint32_t index) const {
    const clap::PluginFactory* factory = use_factory();
    return factory != nullptr ? factory->get_plugin_descriptor(factory, index) : nullptr;
}

// ---------------------------------------------------------------- events

void EventList::add_raw(const void* event, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(event);
    // Each event gets a copy in a block of its own, so the caller's local may go at once. Order of
    // adding is kept and nothing is sorted by time: adding time 17 and then time 5 delivers them
    // out of order, which a test can want.
    _events.emplace_back(bytes, bytes + size);
}

void EventList::add_param(std::uint32_t time, clap::Id id, double value) {
    auto event = make_event<clap::EventParamValue>(time, clap::event_type::param_value);
    event.param_id = id;
    // In CLAP, -1 in these four fields matches any note, port, channel or key, so the value is
    // meant for the parameter as a whole and not for one voice.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    add_raw(&event, sizeof(event));
}

void EventList::add_midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1,
                         std::uint8_t data2) {
    auto event = make_event<clap::EventMidi>(time, clap::event_type::midi);
    event.port_index = 0;
    event.data[0] = status;
    event.data[1] = data1;
    event.data[2] = data2;
    add_raw(&event, sizeof(event));
}

// Sends the parameter number (controllers 99 and 98) before the value (6 and 38), since data entry
// applies to the number selected last. Both are split into 7-bit halves, high half first: number 5
// with value 1000 gives 0, 5, 7, 104, as 7 * 128 + 104 = 1000. All four share one time, so only
// their place in the list orders them.
void EventList::add_nrpn(std::uint32_t time, int channel, int nrpn, int value) {
    const auto status = static_cast<std::uint8_t>(0xB0 | (channel & 15));
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v & 127); };
    add_midi(time, status, 99, byte(nrpn >> 7));
    add_midi(time, status, 98, byte(nrpn));
    add_midi(time, status, 6, byte(value >> 7));
    add_midi(time, status, 38, byte(value));
}

void EventList::add_transport(std::uint32_t time, std::uint32_t flags, double tempo) {
    auto event = make_event<clap::EventTransport>(time, clap::event_type::transport);
    // The flags decide which fields count: without has_tempo the tempo is ignored, however it is
    // set.
    event.flags = flags;
    event.tempo = tempo;
    event.tsig_num = 4;
    event.tsig_denom = 4;
    add_raw(&event, sizeof(event));
}

std::uint32_t EventList::size(const clap::InputEvents* list) {
    return static_cast<std::uint32_t>(static_cast<const EventList*>(list->ctx)->_events.size());
}

const clap::EventHeader* EventList::get(const clap::InputEvents* list, std::uint32_t index) {
    const auto& events = static_cast<const EventList*>(list->ctx)->_events;
    // Every CLAP event begins with its header, so the start of the block can be read as one. The
    // pointer holds until the list is changed or destroyed; an index past the end gives null.
    return index < events.size() ? reinterpret_cast<const clap::EventHeader*>(events[index].data())
                                 : nullptr;
}

// ---------------------------------------------------------------- host

TestHost& TestHost::self(const clap::Host* host) {
    auto& me = *static_cast<TestHost*>(host->host_data);
    // CLAP forbids a plug-in to call its host while create_plugin runs. ClapInstance raises
    // `creating` around that call, and a callback that comes through here meanwhile leaves its
    // mark for the test to check.
    if (me.creating) {
        me.called_too_early = true;
    }
    return me;
}

TestHost::TestHost() {
    _host.clap_version = clap::version;
    // The plug-in keeps a pointer to _host and gets back here through host_data, so a TestHost
    // must not be copied or moved once an instance uses it.
    _host.host_data = this;
    _host.name = "Felinade CLAP test host";
    _host.vendor = "Quarnix";
    _host.url = "";
    _host.version = "1.0";
    _host.get_extension = &get_extension;
    _host.request_restart = [](const clap::Host* h) { ++self(h).restarts_requested; };
    _host.request_process = [](const clap::Host* h) { ++self(h).processes_requested; };
    _host.request_callback = [](const clap::Host* h) {
        TestHost& me = self(h);
        ++me.callbacks_requested;
        // When call_back_at_once is set, the request is answered inside itself, so a plug-in that
        // asks again from on_main_thread recurses. The limit ends that: one that asks once in
        // every call stops with deepest_callback at 100 and 101 requests counted, instead of
        // overflowing the stack.
        constexpr int give_up = 100;
        if (me.call_back_at_once != nullptr && me._callback_depth < give_up) {
            ++me._callback_depth;
            me.deepest_callback = std::max(me.deepest_callback, me._callback_depth);
            me.call_back_at_once->on_main_thread(me.call_back_at_once);
            --me._callback_depth;
        }
    };
}

const void* TestHost::get_extension(const clap::Host* host, const char* id) {
    TestHost& me = self(host);
    if (id == nullptr) {
        return nullptr;
    }
    const auto offered = me._offered.find(id);
    // Only an id entered as false is withheld; an id that is not in the map is offered as usual.
    if (offered != me._offered.end() && !offered->second) {
        return nullptr;
    }
    // The tables are static because a plug-in may keep the pointer long after this call. All hosts
    // share them, so the functions capture nothing and find their host by the argument. The
    // initialisers go by position and must follow the member order of the ABI.
    static const clap::HostParams params{
        [](const clap::Host* h, std::uint32_t flags) {
            ++self(h).rescans;
            self(h).last_rescan_flags = flags;
        },
        [](const clap::Host* /*h*/, clap::Id /*id*/, std::uint32_t /*flags*/) {},
        [](const clap::Host* h) { ++self(h).flushes_requested; }};
    static const clap::HostState state{[](const clap::Host* h) { ++self(h).dirty_marks; }};
    static const clap::HostGui gui{
        [](const clap::Host* /*h*/) {},
        [](const clap::Host* h, std::uint32_t width, std::uint32_t height) {
            // The size wanted is noted, but the request is refused, so the plug-in has to cope
            // with a window that does not change.
            self(h).resizes.emplace_back(width, height);
            return false;
        },
        [](const clap::Host* /*h*/) { return false; },
        [](const clap::Host* /*h*/) { return false; },
        [](const clap::Host* h, bool /*destroyed*/) { ++self(h).gui_closed; }};
    static const clap::HostTimerSupport timers{
        [](const clap::Host* h, std::uint32_t period, clap::Id* timer) {
            TestHost& host_self = self(h);
            *timer = host_self._next_timer++;
            host_self.timers.push_back({*timer, period});
            return true;
        },
        [](const clap::Host* h, clap::Id timer) {
            auto& list = self(h).timers;
            const auto it = std::find_if(list.begin(), list.end(),
                                         [timer](const Timer& t) { return t.id == timer; });
            if (it == list.end()) {
                return false;
            }
            list.erase(it);
            return true;
        }};
    static const clap::HostPosixFdSupport fds{
        [](const clap::Host* h, int fd, std::uint32_t flags) {
            // Registering a descriptor twice fails and keeps the first flags; changing them takes
            // the modify function below.
            return self(h).fds.emplace(fd, flags).second;
        },
        [](const clap::Host* h, int fd, std::uint32_t flags) {
            auto& map = self(h).fds;
            const auto it = map.find(fd);
            if (it == map.end()) {
                return false;
            }
            it->second = flags;
            return true;
        },
        [](const clap::Host* h, int fd) { return self(h).fds.erase(fd) == 1; }};
    // Both questions, main thread and audio thread, are answered yes on any thread, since a test
    // plays both roles from one.
    static const clap::HostThreadCheck thread_check{[](const clap::Host* /*h*/) { return true; },
                                                    [](const clap::Host* /*h*/) { return true; }};
    static const clap::HostLog log{
        [](const clap::Host* h, std::int32_t severity, const char* message) {
            self(h).log.push_back(std::to_string(severity) + ": " + (message ? message : ""));
        }};
    static const clap::HostLatency latency{[](const clap::Host* h) { ++self(h).latency_changes; }};
    // Ids are compared as text: the plug-in may be a separate module with its own copy of the
    // string, so equal addresses cannot be expected.
    const std::string name(id);
    if (name == clap::ext_latency) {
        return &latency;
    }
    if (name == clap::ext_params) {
        return &params;
    }
    if (name == clap::ext_state) {
        return &state;
    }
    if (name == clap::ext_gui) {
        return &gui;
    }
    if (name == clap::ext_timer_support) {
        return &timers;
    }
    if (name == clap::ext_posix_fd_support) {
        return &fds;
    }
    if (name == clap::ext_thread_check) {
        return &thread_check;
    }
    if (name == clap::ext_log) {
        return &log;
    }
    return nullptr;
}

// ---------------------------------------------------------------- instance

ClapInstance::ClapInstance(const ClapFile& file, TestHost& host, const std::string& plugin_id) {
    const clap::PluginFactory* factory = file.use_factory();
    if (factory == nullptr) {
        return;
    }
    std::string id = plugin_id;
    // Without an id the first plug-in of the factory is taken. A missing descriptor ends the
    // construction with no plug-in.
    if (id.empty()) {
        const clap::PluginDescriptor* descriptor = factory->get_plugin_descriptor(factory, 0);
        if (descriptor == nullptr || descriptor->id == nullptr) {
            return;
        }
        id = descriptor->id;
    }
    host.creating = true;
    // The plug-in holds on to the host from here until destroy, so the TestHost must outlive this
    // instance.
    const clap::Plugin* plugin = factory->create_plugin(factory, host.use_host(), id.c_str());
    host.creating = false;
    if (plugin == nullptr) {
        return;
    }
    // A plug-in whose init fails must still be destroyed. _plugin is set only after success, so
    // the other methods never meet one that is half built.
    if (!plugin->init(plugin)) {
        plugin->destroy(plugin);
        return;
    }
    _plugin = plugin;
    if (const auto* ports = find<clap::PluginAudioPorts>(clap::ext_audio_ports)) {
        for (const bool input : {true, false}) {
            auto& list = input ? _in_ports : _out_ports;
            list.clear();
            for (std::uint32_t p = 0; p < ports->count(_plugin, input); ++p) {
                clap::AudioPortInfo info{};
                // A port that cannot be described is kept with 0 channels, so the later ports keep
                // their index.
                list.push_back(ports->get(_plugin, p, input, &info) ? info.channel_count : 0);
            }
        }
    }
    make_buffers();
}

ClapInstance::~ClapInstance() {
    if (_plugin == nullptr) {
        return;
    }
    // CLAP fixes the order: stop processing, deactivate, destroy. deactivate() does the first two
    // and skips whichever does not apply.
    deactivate();
    _plugin->destroy(_plugin);
}

bool ClapInstance::activate(double rate, std::uint32_t max_frames) {
    if (_plugin == nullptr || _active) {
        return false;
    }
    _active = _plugin->activate(_plugin, rate, 1, max_frames);
    return _active;
}

void ClapInstance::deactivate() {
    stop_processing();
    if (_active) {
        _plugin->deactivate(_plugin);
        _active = false;
    }
}

bool ClapInstance::start_processing() {
    if (!_active || _processing) {
        return false;
    }
    _processing = _plugin->start_processing(_plugin);
    return _processing;
}

void ClapInstance::stop_processing() {
    if (_processing) {
        _plugin->stop_processing(_plugin);
        _processing = false;
    }
}

void ClapInstance::make_buffers() {
    _in_channels.assign(_in_ports.size(), {});
    _out_channels.assign(_out_ports.size(), {});
    _in_buffers.clear();
    _out_buffers.clear();
    for (std::size_t p = 0; p < _in_ports.size(); ++p) {
        // The buffers below store the address of this pointer array, so it gets its final size
        // first. From then on process may overwrite the elements, but resizing would leave the
        // buffers pointing at freed memory.
        _in_channels[p].assign(_in_ports[p], nullptr);
        // The null stands for the 64-bit samples, as only 32-bit ones are passed. The zeros claim
        // no latency and no constant channels.
        _in_buffers.push_back({_in_channels[p].data(), nullptr, _in_ports[p], 0, 0});
    }
    for (std::size_t p = 0; p < _out_ports.size(); ++p) {
        _out_channels[p].assign(_out_ports[p], nullptr);
        _out_buffers.push_back({_out_channels[p].data(), nullptr, _out_ports[p], 0, 0});
    }
    // The reserved room is also the limit: push_event refuses an event rather than let the vector
    // grow.
    _out_events.reserve(out_event_capacity);
}

clap::ProcessStatus ClapInstance::process(const float* const* inputs, std::size_t nbr_inputs,
                                          float* const* outputs, std::size_t nbr_outputs,
                                          std::uint32_t frames, const EventList* events,
                                          const clap::EventTransport* transport) {
    // Both are allocated on the first call of the program, so a test that counts allocations needs
    // a block processed beforehand. All unconnected outputs write to the one scratch buffer, whose
    // content is never read here.
    static const std::vector<float> silence(max_block_frames, 0.0f);
    static std::vector<float> scratch(max_block_frames);
    // A longer block would run past the end of silence and scratch.
    if (frames > max_block_frames) {
        return clap::process_status::error;
    }
    for (std::size_t p = 0; p < _in_channels.size(); ++p) {
        for (std::size_t c = 0; c < _in_channels[p].size(); ++c) {
            // The caller's channels go to the first port only. With two inputs given and two
            // stereo ports, port 0 gets both and port 1 gets silence, as does a channel given as
            // null.
            const float* given = p == 0 && c < nbr_inputs ? inputs[c] : nullptr;
            // The ABI has one buffer type for both directions, with writable samples; the cast
            // only satisfies it, and a plug-in must not write to its inputs.
            _in_channels[p][c] = const_cast<float*>(given != nullptr ? given : silence.data());
        }
    }
    for (std::size_t p = 0; p < _out_channels.size(); ++p) {
        for (std::size_t c = 0; c < _out_channels[p].size(); ++c) {
            float* given = p == 0 && c < nbr_outputs ? outputs[c] : nullptr;
            _out_channels[p][c] = given != nullptr ? given : scratch.data();
        }
    }
    static const EventList no_events;
    clap::Process block{};
    block.steady_time = _steady_time;
    block.frames_count = frames;
    block.transport = transport;
    block.audio_inputs = _in_buffers.data();
    block.audio_outputs = _out_buffers.data();
    block.audio_inputs_count = static_cast<std::uint32_t>(_in_buffers.size());
    block.audio_outputs_count = static_cast<std::uint32_t>(_out_buffers.size());
    block.in_events = (events != nullptr ? events : &no_events)->use_list();
    block.out_events = &_out_list;
    // The block already holds its own start time, so this sets that of the next one. It moves on
    // whatever status the plug-in returns.
    _steady_time += frames;
    return _plugin->process(_plugin, &block);
}

void ClapInstance::flush(const EventList* events) {
    static const EventList no_events;
    if (const auto* params = find<clap::PluginParams>(clap::ext_params)) {
        // Answers go to the same list as those of process, so a test that wants them apart has to
        // take the events in between.
        params->flush(_plugin, (events != nullptr ? events : &no_events)->use_list(), &_out_list);
    }
}

bool ClapInstance::push_event(const clap::OutputEvents* list, const clap::EventHeader* event) {
    auto& self = *static_cast<ClapInstance*>(list->ctx);
    // Comparing with the capacity is what keeps the push below from reallocating. The event is
    // lost unless the plug-in offers it again.
    if (self._out_events.size() == self._out_events.capacity()) {
        return false; // a full list, as a host's may be
    }
    OutEvent out;
    out.type = event->type;
    out.flags = event->flags;
    out.time = event->time;
    // The type has to be known before the cast, as it tells which structure follows the header.
    // The fields are copied because the event is only lent for the call; other types keep just
    // type, flags and time.
    if (event->type == clap::event_type::param_value) {
        const auto& value = *reinterpret_cast<const clap::EventParamValue*>(event);
        out.param_id = value.param_id;
        out.value = value.value;
    } else if (event->type == clap::event_type::param_gesture_begin ||
               event->type == clap::event_type::param_gesture_end) {
        out.param_id = reinterpret_cast<const clap::EventParamGesture*>(event)->param_id;
    } else if (event->type == clap::event_type::midi) {
        const auto& midi = *reinterpret_cast<const clap::EventMidi*>(event);
        out.midi.assign(midi.data, midi.data + 3);
    }
    self._out_events.push_back(out);
    return true;
}

std::vector<OutEvent> ClapInstance::take_out_events() {
    // A copy, not a move: moving would carry off the reserved room too, and push_event would then
    // refuse every event.
    std::vector<OutEvent> taken(_out_events);
    _out_events.clear(); // keeps its capacity: pushing never allocates in a test's blocks
    return taken;
}

std::uint32_t ClapInstance::param_count() const {
    const auto* params = find<clap::PluginParams>(clap::ext_params);
    return params != nullptr ? params->count(_plugin) : 0;
}

std::optional<clap::ParamInfo> ClapInstance::param_info(std::uint32_t index) const {
    const auto* params = find<clap::PluginParams>(clap::ext_params);
    clap::ParamInfo info{};
    if (params == nullptr || !params->get_info(_plugin, index, &info)) {
        return std::nullopt;
    }
    return info;
}

// Matches the exact name and returns the first hit. The result is the parameter's id, which need
// not equal its index.
clap::Id ClapInstance::find_param(const std::string& name) const {
    for (std::uint32_t i = 0; i < param_count(); ++i) {
        const auto info = param_info(i);
        if (info && name == info->name) {
            return info->id;
        }
    }
    return clap::invalid_id;
}

std::optional<double> ClapInstance::param_value(clap::Id id) const {
    const auto* params = find<clap::PluginParams>(clap::ext_params);
    double value = 0.0;
    // An id the plug-in refuses gives no value rather than 0.0, which could be a real setting.
    if (params == nullptr || !params->get_value(_plugin, id, &value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> ClapInstance::value_to_text(clap::Id id, double value,
                                                       std::uint32_t capacity) const {
    const auto* params = find<clap::PluginParams>(clap::ext_params);
    // Filled with non-zero bytes, so that the end of the text must come from the plug-in and not
    // from a zeroed buffer. The plug-in is told a capacity one less than the real size.
    std::vector<char> text(capacity + 1, '\x7f');
    if (params == nullptr || !params->value_to_text(_plugin, id, value, text.data(), capacity)) {
        return std::nullopt;
    }
    return std::string(text.data());
}

std::optional<double> ClapInstance::text_to_value(clap::Id id, const std::string& text) const {
    const auto* params = find<clap::PluginParams>(clap::ext_params);
    double value = 0.0;
    if (params == nullptr || !params->text_to_value(_plugin, id, text.c_str(), &value)) {
        return std::nullopt;
    }
    return value;
}

std::int64_t ClapInstance::write_stream(const clap::OStream* stream, const void* data,
                                        std::uint64_t size) {
    auto& buffer = *static_cast<StreamBuffer*>(stream->ctx);
    // Takes at most one piece and reports how much, so the plug-in must offer the rest again: 10
    // bytes with a piece of 4 need three calls.
    const std::size_t n = std::min<std::size_t>(buffer.piece, static_cast<std::size_t>(size));
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    buffer.bytes.insert(buffer.bytes.end(), bytes, bytes + n);
    return static_cast<std::int64_t>(n);
}

std::optional<std::vector<std::uint8_t>> ClapInstance::save_state(std::size_t piece) const {
    const auto* state = find<clap::PluginState>(clap::ext_state);
    StreamBuffer buffer;
    buffer.piece = piece;
    const clap::OStream stream{&buffer, &write_stream};
    if (state == nullptr || !state->save(_plugin, &stream)) {
        return std::nullopt;
    }
    // An empty result means a save that succeeded without writing; a failed save or a missing
    // extension gives nullopt above.
    return buffer.bytes;
}

bool ClapInstance::load_state(const std::vector<std::uint8_t>& bytes, std::size_t piece) const {
    const auto* state = find<clap::PluginState>(clap::ext_state);
    StreamBuffer buffer;
    buffer.bytes = bytes;
    buffer.piece = piece;
    const clap::IStream stream{&buffer, &read_stream};
    // Reading starts at the first byte of a private copy. The result is the plug-in's own verdict:
    // bytes it leaves unread are not reported.
    return state != nullptr && state->load(_plugin, &stream);
}

} // namespace clap_test
