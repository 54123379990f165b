#pragma once

// The project's own CLAP test host: opens a .clap file, creates plug-ins through its factory
// and runs them with nothing but the CLAP interface. The host record offers params, state,
// gui, latency, timer-support, posix-fd-support, thread-check and log; the test drives the host's
// timers and descriptors by hand, and every request the plug-in makes of the host is counted.
// Built for Linux and, with the same sources, for Windows (run under Wine).

#include "host/vst2host/ModuleLibrary.h"
#include "plugkit/clap/ClapAbi.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace clap_test {

namespace clap = plugkit::clap;

// A .clap file, its entry initialised with the file's path for as long as the object lives.
class ClapFile {
public:
    explicit ClapFile(const std::string& path);
    // An entry linked into the test program itself, initialised with path.
    ClapFile(const clap::PluginEntry& entry, const std::string& path);
    ~ClapFile();
    ClapFile(const ClapFile&) = delete;
    ClapFile& operator=(const ClapFile&) = delete;

    // The file opened, exported clap_entry with a compatible version, and its init said yes.
    bool is_ready() const { return _initialised; }
    const std::string& get_error() const { return _error; }
    const clap::PluginEntry* use_entry() const { return _entry; }
    const clap::PluginFactory* use_factory() const;
    std::uint32_t get_plugin_count() const;
    const clap::PluginDescriptor* get_descriptor(std::uint32_t index) const;

private:
    void init_entry(const std::string& path);

    std::unique_ptr<vst2host::ModuleLibrary> _library;
    const clap::PluginEntry* _entry = nullptr;
    bool _initialised = false;
    std::string _error;
};

// One recorded event a plug-in pushed to the host's output list.
struct OutEvent {
    std::uint16_t type = 0;
    std::uint32_t flags = 0;
    std::uint32_t time = 0;
    clap::Id param_id = clap::invalid_id;
    double value = 0.0;
    std::vector<std::uint8_t> midi;
};

// An input event list the test fills in time order.
class EventList {
public:
    void add_param(std::uint32_t time, clap::Id id, double value);
    void add_midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    // CC 99 = nrpn >> 7, CC 98, CC 6 = value >> 7, CC 38, all at time.
    void add_nrpn(std::uint32_t time, int channel, int nrpn, int value);
    void add_transport(std::uint32_t time, std::uint32_t flags, double tempo);
    void add_raw(const void* event, std::size_t size);
    void clear() { _events.clear(); }
    bool empty() const { return _events.empty(); }
    const clap::InputEvents* use_list() const { return &_list; }

private:
    static std::uint32_t size(const clap::InputEvents* list);
    static const clap::EventHeader* get(const clap::InputEvents* list, std::uint32_t index);

    std::vector<std::vector<std::uint8_t>> _events;
    clap::InputEvents _list{this, &size, &get};
};

// The host record and its extensions.
class TestHost {
public:
    TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    const clap::Host* use_host() const { return &_host; }

    // Which extensions the host offers (all by default); changes before create only.
    void offer(const std::string& id, bool offered) { _offered[id] = offered; }

    // What the plug-in asked for.
    int callbacks_requested = 0;
    int flushes_requested = 0;
    int processes_requested = 0;
    int restarts_requested = 0;
    int rescans = 0;
    std::uint32_t last_rescan_flags = 0;
    int dirty_marks = 0;
    int latency_changes = 0;
    int gui_closed = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizes; // request_resize, refused
    std::vector<std::string> log;

    struct Timer {
        clap::Id id;
        std::uint32_t period_ms;
    };
    std::vector<Timer> timers;
    std::map<int, std::uint32_t> fds;
    // A hostile host: calls this plug-in's on_main_thread from inside request_callback. The
    // deepest nesting seen is kept (the host gives up at 100).
    const clap::Plugin* call_back_at_once = nullptr;
    int deepest_callback = 0;
    // True once the plug-in called a host function from inside create_plugin.
    bool called_too_early = false;
    bool creating = false;

private:
    static TestHost& self(const clap::Host* host);
    static const void* get_extension(const clap::Host* host, const char* id);

    clap::Host _host{};
    std::map<std::string, bool> _offered;
    int _callback_depth = 0;
    clap::Id _next_timer = 1;
};

// A plug-in created by a file's factory, with stereo float buffers of its own.
class ClapInstance {
public:
    // Creates plugin_id (the factory's first when empty) and runs its init. is_valid() false
    // on any refusal.
    ClapInstance(const ClapFile& file, TestHost& host, const std::string& plugin_id = {});
    ~ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    bool is_valid() const { return _plugin != nullptr; }
    const clap::Plugin* use_plugin() const { return _plugin; }
    template <class Extension>
    const Extension* find(const char* id) const {
        return _plugin != nullptr
                   ? static_cast<const Extension*>(_plugin->get_extension(_plugin, id))
                   : nullptr;
    }

    bool activate(double rate, std::uint32_t max_frames);
    void deactivate();
    bool start_processing();
    void stop_processing();

    // The channel counts of the main ports (audio-ports; 2 and 2 without the extension).
    std::uint32_t get_in_channels() const { return _in_ports.empty() ? 0 : _in_ports[0]; }
    std::uint32_t get_out_channels() const { return _out_ports.empty() ? 0 : _out_ports[0]; }

    // The most frames a block may have, and events a plug-in may push between two takes.
    static constexpr std::uint32_t max_block_frames = 1 << 16;
    static constexpr std::size_t out_event_capacity = 1 << 14;

    // One block: inputs of the main port channel by channel (a channel missing from `inputs`
    // is silent), its outputs filled; every other port the plug-in declares gets silence in
    // and scratch buffers out. Events and transport optional. The host allocates nothing here.
    clap::ProcessStatus process(std::initializer_list<const float*> inputs,
                                std::initializer_list<float*> outputs, std::uint32_t frames,
                                const EventList* events = nullptr,
                                const clap::EventTransport* transport = nullptr) {
        return process(inputs.begin(), inputs.size(), outputs.begin(), outputs.size(), frames,
                       events, transport);
    }
    clap::ProcessStatus process(const float* const* inputs, std::size_t nbr_inputs,
                                float* const* outputs, std::size_t nbr_outputs,
                                std::uint32_t frames, const EventList* events = nullptr,
                                const clap::EventTransport* transport = nullptr);
    // What the plug-in pushed since the last call.
    std::vector<OutEvent> take_out_events();
    void flush(const EventList* events = nullptr);

    // params
    std::uint32_t param_count() const;
    std::optional<clap::ParamInfo> param_info(std::uint32_t index) const;
    // The id of the parameter named name, or invalid_id.
    clap::Id find_param(const std::string& name) const;
    std::optional<double> param_value(clap::Id id) const;
    std::optional<std::string> value_to_text(clap::Id id, double value,
                                             std::uint32_t capacity = 256) const;
    std::optional<double> text_to_value(clap::Id id, const std::string& text) const;

    // state, through streams that move at most `piece` bytes a call
    std::optional<std::vector<std::uint8_t>> save_state(std::size_t piece = 7) const;
    bool load_state(const std::vector<std::uint8_t>& bytes, std::size_t piece = 5) const;

private:
    void make_buffers();
    static std::int64_t write_stream(const clap::OStream* stream, const void* data,
                                     std::uint64_t size);
    static bool push_event(const clap::OutputEvents* list, const clap::EventHeader* event);

    const clap::Plugin* _plugin = nullptr;
    bool _active = false;
    bool _processing = false;
    std::vector<std::uint32_t> _in_ports{2}; // channels per port
    std::vector<std::uint32_t> _out_ports{2};
    std::vector<std::vector<float*>> _in_channels;
    std::vector<std::vector<float*>> _out_channels;
    std::vector<clap::AudioBuffer> _in_buffers;
    std::vector<clap::AudioBuffer> _out_buffers;
    std::int64_t _steady_time = 0;
    std::vector<OutEvent> _out_events;
    clap::OutputEvents _out_list{this, &push_event};
};

} // namespace clap_test
