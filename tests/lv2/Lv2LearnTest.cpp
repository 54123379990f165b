// MIDI learn in the LV2 plug-in from its own face: the DSP binary (through lilv) and the UI
// binary (in a host window under the private X server) joined by a host of the test's own, as
// jalv joins them: the UI's port writes reach the plug-in's ports and control input, the
// notify output reaches the UI's port_event, and nothing else passes. Run with a host that
// offers work:schedule (a worker thread, responses delivered after each run, as jalv does)
// and with one that offers none (the plug-in's own thread does the file work).
// The LV2 headers come before Xlib's, whose Bool macro would break the atom forge.
#include "tests/lv2/LilvHost.h"
#include "tests/lv2/Lv2TestLayout.h"
#include "tests/lv2/UiBinary.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/ui/ui.h>
#include <lv2/worker/worker.h>

#include "tests/support/ScopedConfigHome.h"
#include "tests/support/x11/XvfbServer.h"

#include "felinade/editor/GuiEffect.h"
#include "felinade/editor/LearnHighlight.h"
#include "felinade/editor/MidiLearnPart.h"
#include "felinade/tools/face/FaceRenderer.h"
#include "widgetry/window/HeadlessWindow.h"
#include "widgetry/x11/MenuX11.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

using lv2test::face_height;
using lv2test::face_width;
using lv2test::first_control;
using lv2test::notify_port;
using lv2test::plugin_uri;
constexpr auto& symbols = lv2test::control_symbols;
constexpr std::uint32_t block = 256;
constexpr int bof = 1;
constexpr auto pump_interval = std::chrono::milliseconds(5);
constexpr auto settle_limit = std::chrono::seconds(5);

// Rows of the X11 pop-up menu, inside a 1-pixel border.
constexpr int menu_row = widgetry::MenuX11::row_height;
constexpr int menu_separator = widgetry::MenuX11::separator_height;
constexpr int menu_border = 1;
// The face menu's rows above "Save Configuration": the learn list's label and its six
// parameters, a separator, the two options, a separator.
constexpr int save_row_top = 7 * menu_row + menu_separator + 2 * menu_row + menu_separator;

lv2test::LilvHost& use_host() {
    static lv2test::LilvHost host(FELINADE_LV2_BUNDLE);
    return host;
}

// The host's work:schedule as jalv runs it: requests go to a thread of the host's, which
// calls the plug-in's work; responses wait until the host hands them over after a run.
class HostWorker {
public:
    HostWorker() = default;
    ~HostWorker() {
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        if (_thread.joinable()) {
            _thread.join();
        }
    }
    HostWorker(const HostWorker&) = delete;
    HostWorker& operator=(const HostWorker&) = delete;

    LV2_Worker_Schedule* use_schedule() { return &_schedule; }

    void attach(LilvInstance* instance) {
        _instance = instance;
        _interface = static_cast<const LV2_Worker_Interface*>(
            lilv_instance_get_extension_data(instance, LV2_WORKER__interface));
        _thread = std::thread([this] { run(); });
    }
    bool has_interface() const { return _interface != nullptr; }

    // After each run: the responses that came in.
    void deliver() {
        std::deque<Bytes> responses;
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            responses.swap(_responses);
        }
        for (const Bytes& response : responses) {
            _interface->work_response(lilv_instance_get_handle(_instance),
                                      static_cast<std::uint32_t>(response.size()), response.data());
        }
    }

private:
    static LV2_Worker_Status schedule_work(LV2_Worker_Schedule_Handle handle, std::uint32_t size,
                                           const void* data) {
        auto& worker = *static_cast<HostWorker*>(handle);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        {
            const std::lock_guard<std::mutex> lock(worker._mutex);
            worker._requests.emplace_back(bytes, bytes + size);
        }
        worker._wake.notify_all();
        return LV2_WORKER_SUCCESS;
    }
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, std::uint32_t size,
                                     const void* data) {
        auto& worker = *static_cast<HostWorker*>(handle);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        const std::lock_guard<std::mutex> lock(worker._mutex);
        worker._responses.emplace_back(bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    }
    void run() {
        std::unique_lock<std::mutex> lock(_mutex);
        while (true) {
            _wake.wait(lock, [&] { return _stopping || !_requests.empty(); });
            if (_stopping) {
                return;
            }
            const Bytes request = std::move(_requests.front());
            _requests.pop_front();
            lock.unlock();
            _interface->work(lilv_instance_get_handle(_instance), respond, this,
                             static_cast<std::uint32_t>(request.size()), request.data());
            lock.lock();
        }
    }

    LV2_Worker_Schedule _schedule{this, schedule_work};
    LilvInstance* _instance = nullptr;
    const LV2_Worker_Interface* _interface = nullptr;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Bytes> _requests;
    std::deque<Bytes> _responses;
    bool _stopping = false;
    std::thread _thread;
};

// One plug-in instance with the host's features (and the worker when offered).
struct Plugin {
    Plugin(bool with_worker) {
        features = {&map_feature, &unmap_feature};
        if (with_worker) {
            features.push_back(&schedule_feature);
        }
        features.push_back(nullptr);
        instance = std::make_unique<lv2test::Lv2Instance>(use_host(), 44100.0, features.data());
        if (with_worker && instance->is_valid()) {
            worker.attach(instance->use_instance());
        }
        silence.assign(block, 0.0f);
        out.assign(block, 0.0f);
    }
    // One block; the notify output's events stay in the instance.
    void run() {
        instance->run(silence.data(), silence.data(), out.data(), out.data(), block);
        if (worker.has_interface()) {
            worker.deliver();
        }
    }

    HostWorker worker;
    LV2_Feature map_feature{LV2_URID__map, use_host().use_map()};
    LV2_Feature unmap_feature{LV2_URID__unmap, use_host().use_unmap()};
    LV2_Feature schedule_feature{LV2_WORKER__schedule, worker.use_schedule()};
    std::vector<const LV2_Feature*> features;
    std::unique_ptr<lv2test::Lv2Instance> instance;
    std::vector<float> silence;
    std::vector<float> out;
};

class Lv2LearnTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        FELINADE_REQUIRE_X_SERVER();
        display = std::make_unique<test_support::TestDisplay>();
        ASSERT_TRUE(display->has_xtest());
        const lv2test::UiBinary binary = lv2test::UiBinary::load(FELINADE_LV2_UI_BINARY);
        ASSERT_TRUE(binary.error.empty()) << binary.error;
        descriptor = binary.descriptor;
        idle = binary.idle;
        event_transfer = use_host().map(LV2_ATOM__eventTransfer);
        object_type = use_host().map(LV2_ATOM__Object);
    }

    void TearDown() override {
        if (ui != nullptr) {
            descriptor->cleanup(ui);
        }
    }

    // The UI's writes: a value to a control port, or a message to the control input.
    static void write(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size,
                      std::uint32_t format, const void* buffer) {
        auto& test = *static_cast<Lv2LearnTest*>(controller);
        lv2test::Lv2Instance& instance = *test.plugin->instance;
        if (format == 0 && size == sizeof(float) && port >= first_control &&
            port < first_control + std::size(symbols)) {
            float value = 0.0f;
            std::memcpy(&value, buffer, sizeof(value));
            instance.set_control(symbols[port - first_control], value);
        } else if (format == test.event_transfer && size >= sizeof(LV2_Atom)) {
            instance.add_atom(0, *static_cast<const LV2_Atom*>(buffer));
        }
    }

    void open_ui() {
        host_window = display->create_host_window(face_width, face_height);
        const LV2_Feature map_feature{LV2_URID__map, use_host().use_map()};
        const LV2_Feature parent_feature{LV2_UI__parent, reinterpret_cast<void*>(host_window)};
        const LV2_Feature* const features[] = {&map_feature, &parent_feature, nullptr};
        LV2UI_Widget widget = nullptr;
        ui = descriptor->instantiate(descriptor, plugin_uri, FELINADE_LV2_BUNDLE, write, this,
                                     &widget, features);
        ASSERT_NE(ui, nullptr);
    }

    // One block of the plug-in, its notify output to the UI (as the host forwards it), and
    // one idle call of the UI.
    void pump() {
        plugin->run();
        for (const lv2test::OutEvent& event : plugin->instance->get_out_events()) {
            if (event.type != object_type) {
                continue;
            }
            Bytes atom(sizeof(LV2_Atom) + event.body.size());
            const LV2_Atom header{static_cast<std::uint32_t>(event.body.size()), event.type};
            std::memcpy(atom.data(), &header, sizeof(header));
            std::memcpy(atom.data() + sizeof(header), event.body.data(), event.body.size());
            descriptor->port_event(ui, notify_port, static_cast<std::uint32_t>(atom.size()),
                                   event_transfer, atom.data());
            notified.push_back(atom);
        }
        for (const auto& [property, value] : plugin->instance->get_told_values()) {
            told[property] = value;
        }
        display->sync();
        idle->idle(ui);
    }

    bool pump_until(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = settle_limit) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > deadline) {
                return false;
            }
            pump();
            std::this_thread::sleep_for(pump_interval);
        }
        return true;
    }
    void pump_for(std::chrono::milliseconds time) {
        pump_until([] { return false; }, time);
    }

    // A report of that channel property (a patch:Put) has come from the notify output.
    bool was_notified(const std::string& name) {
        const LV2_URID property = use_host().map(std::string(plugin_uri) + "#" + name);
        const LV2_URID put = use_host().map(LV2_PATCH__Put);
        const LV2_URID body_key = use_host().map(LV2_PATCH__body);
        for (const Bytes& atom : notified) {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom.data());
            const LV2_Atom* body = nullptr;
            lv2_atom_object_get(object, body_key, &body, 0);
            const LV2_Atom* value = nullptr;
            if (object->body.otype == put && body != nullptr) {
                lv2_atom_object_get(reinterpret_cast<const LV2_Atom_Object*>(body), property,
                                    &value, 0);
            }
            if (value != nullptr) {
                return true;
            }
        }
        return false;
    }

    float told_value(const char* symbol) {
        return told[use_host().map(std::string(plugin_uri) + "#" + symbol)];
    }

    void click(widgetry::Point p, unsigned button) {
        display->move_to(p.x, p.y);
        display->button(button, true);
        display->button(button, false);
    }
    // A right-click at p, then a left-click at row_top in the menu that opened there.
    void choose_from_menu(widgetry::Point p, int row_top) {
        click(p, Button3);
        pump_for(std::chrono::milliseconds(150));
        click({p.x + menu_border + 20, p.y + menu_border + row_top + menu_row / 2}, Button1);
        pump_for(std::chrono::milliseconds(60));
    }

    std::vector<std::uint32_t> screen() {
        return display->read_pixels(host_window, face_width, face_height);
    }
    bool frame_is_lit(widgetry::Point anchor, const widgetry::Rect& box) {
        const int x = anchor.x + box.x0 - felinade::LearnHighlight::margin;
        return screen()[static_cast<std::size_t>(anchor.y * face_width + x)] ==
               felinade::LearnHighlight::colour;
    }
    // The face above the status line as the headless face paints the values the plug-in
    // told, up to the last-bit angle differences of a knob turned by a live change.
    bool face_shows_told_values() {
        for (std::size_t i = 1; i < std::size(symbols); ++i) {
            const float port = told_value(symbols[i]);
            renderer.set_value(static_cast<int>(i), i == 3 ? port : port / 100.0f);
        }
        const widgetry::HeadlessWindow& face = renderer.paint();
        const std::vector<std::uint32_t> pixels = screen();
        std::size_t differing = 0;
        for (int y = 0; y < felinade::MidiLearnPart::status_area.y0; ++y) {
            for (int x = 0; x < face_width; ++x) {
                differing += pixels[static_cast<std::size_t>(y * face_width + x)] !=
                                     (face.get_pixel(x, y) & 0xFFFFFFu)
                                 ? 1
                                 : 0;
            }
        }
        return differing < 16;
    }

    test_support::ScopedConfigHome home;
    std::unique_ptr<test_support::TestDisplay> display;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2_URID event_transfer = 0;
    LV2_URID object_type = 0;
    std::unique_ptr<Plugin> plugin;
    LV2UI_Handle ui = nullptr;
    Window host_window = 0;
    std::vector<Bytes> notified;
    std::map<LV2_URID, float> told;
    felinade::face::FaceRenderer renderer;
};

TEST_P(Lv2LearnTest, LearnFromTheKnobsMenuThenSaveAndAutoloadInANewInstance) {
    plugin = std::make_unique<Plugin>(GetParam());
    ASSERT_TRUE(plugin->instance->is_valid());
    open_ui();
    ASSERT_TRUE(pump_until([&] { return was_notified("midiControl"); }))
        << "the plug-in never told the UI that it has MIDI control";
    ASSERT_TRUE(pump_until([&] { return face_shows_told_values(); }));

    // Right-click Bof's knob, choose "Learn MIDI Controller" (the first row): the knob's
    // frame blinks.
    const felinade::GuiEffect::KnobPlace* place = nullptr;
    for (const auto& p : felinade::GuiEffect::knob_places) {
        place = p.param_index == bof ? &p : place;
    }
    ASSERT_NE(place, nullptr);
    choose_from_menu(place->anchor, 0);
    EXPECT_TRUE(pump_until([&] { return frame_is_lit(place->anchor, place->box); }))
        << "no blinking frame";
    ASSERT_TRUE(pump_until([&] { return was_notified("learnTarget"); }));

    // Controller 7 through the plug-in's atom input binds and moves Bof; the knob follows.
    plugin->instance->add_midi(0, {0xB0, 7, 127});
    const float learned = 16256.0f / 16383.0f * 100.0f;
    ASSERT_TRUE(pump_until([&] { return told_value("bof") == learned; })) << told_value("bof");
    ASSERT_TRUE(pump_until([&] { return was_notified("learned"); }));
    // A click on the face ends learning (autobind is on by default).
    click({200, 40}, Button1);
    EXPECT_TRUE(pump_until([&] { return face_shows_told_values(); }))
        << "the knob does not show the learned value";

    // "Save Configuration" from the face's menu writes the file and names it for autoload.
    choose_from_menu({200, 40}, save_row_top);
    const std::filesystem::path file = home.config() / "Quarnix" / "Felinade" / "Felinade.conf";
    ASSERT_TRUE(pump_until([&] { return std::filesystem::exists(file); })) << file;
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_NE(text.str().find("id_1 = cc_7"), std::string::npos) << text.str();
    EXPECT_TRUE(pump_until([&] { return was_notified("status"); })) << "no status text";

    // A new instance autoloads it: controller 7 moves Bof there too.
    Plugin second(GetParam());
    ASSERT_TRUE(second.instance->is_valid());
    second.instance->add_midi(0, {0xB0, 7, 0});
    second.run();
    second.instance->add_midi(0, {0xB0, 7, 127});
    second.run();
    EXPECT_FLOAT_EQ(
        second.instance->get_told_values()[use_host().map(std::string(plugin_uri) + "#bof")],
        learned);
}

INSTANTIATE_TEST_SUITE_P(Hosts, Lv2LearnTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "WithHostWorker" : "WithoutWorker";
                         });

} // namespace
