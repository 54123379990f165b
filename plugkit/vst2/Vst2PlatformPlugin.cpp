/*
 * Adds to the common adapter what the platform versions share. The constructor decides from the
 * host's vendor and product texts whether expired edit gestures are ended by a job on the core's
 * worker or from the host's idle call; both ways lead to end_gestures. The worker begins with
 * start_worker, and the destructor shuts it down while the jobs still exist. Processing and
 * program changes go to the base class under a rounding guard.
 */
#include "plugkit/vst2/Vst2PlatformPlugin.h"

#include "plugkit/DspInterface.h"
#include "plugkit/vst2/Vst2EditorShell.h"
#include "sys/ModulePath.h"
#include "sys/RoundingModeGuard.h"

#include <algorithm>
#include <cctype>

namespace plugkit {

namespace {

// The casts matter: std::tolower is undefined for a negative char value, which non-ASCII bytes can
// be.
bool same_letter(char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
}

bool equals_ignoring_case(const std::string& a, const char* b) {
    const std::string other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), same_letter);
}

bool ends_with_ignoring_case(const std::string& text, const std::string& suffix) {
    // The size test keeps the backward comparison inside text. It is strict, so a text that is
    // nothing but the suffix does not match.
    return text.size() > suffix.size() &&
           std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), same_letter);
}

} // namespace

Vst2PlatformPlugin::Vst2PlatformPlugin(vst2::HostCallbackFn callback,
                                       std::unique_ptr<DspInterface> dsp,
                                       std::unique_ptr<GuiInterface> gui,
                                       MidiReceiverInterface* midi_receiver,
                                       const BankManager& bank, std::int32_t unique_id,
                                       std::unique_ptr<BkgThreadHandlerInterface> thread)
    : Vst2Plugin(callback, std::move(dsp), std::move(gui), midi_receiver, bank, unique_id,
                 std::move(thread)) {
    const std::string vendor = use_host().get_vendor_string();
    if (equals_ignoring_case(vendor, "Ableton")) {
        _gestures_in_background = !is_idle_gesture_host(vendor, use_host().get_product_string());
    }
    _jobs->gesture_job.set_owner(&use_dsp());
    if (_gestures_in_background) {
        use_core().add_job(_jobs->gesture_job);
    }
}

Vst2PlatformPlugin::~Vst2PlatformPlugin() {
    // The worker must be gone before the jobs and the adapter they use are destroyed.
    use_core().shut_down([this] {
        // The gesture list moves into the bundle before the bundle is given away, because _jobs is
        // empty after the next line.
        _jobs->gestures = abandon_gestures();
        return std::shared_ptr<WorkerJobs>(std::move(_jobs));
    });
}

bool Vst2PlatformPlugin::is_idle_gesture_host(const std::string& vendor,
                                              const std::string& product) {
    return equals_ignoring_case(vendor, "Ableton") && equals_ignoring_case(product, "Live");
}

// With the suffix ".so", "/opt/fx/Tool.so" is cut to "/opt/fx/" and then loses its separator,
// giving "/opt/fx". One separator at most is removed, and an empty text stays empty.
std::string Vst2PlatformPlugin::folder_from_host_text(std::string text, const char* module_suffix) {
    if (ends_with_ignoring_case(text, module_suffix)) {
        text = sys::get_folder_part(text);
    }
    if (!text.empty() && (text.back() == '/' || text.back() == '\\')) {
        text.pop_back();
    }
    return text;
}

std::string Vst2PlatformPlugin::find_plugin_dir(const char* module_suffix) {
    const std::string from_host = use_host().get_directory();
    if (!from_host.empty()) {
        return folder_from_host_text(from_host, module_suffix);
    }
    // The module's own file name keeps its final separator, as hosts have always seen it.
    return sys::get_folder_part(sys::get_module_file_name());
}

void Vst2PlatformPlugin::install_editor(std::unique_ptr<Vst2EditorShell> shell) {
    // The plain pointer is taken before the move leaves shell empty; send_tempo_to_editor uses it
    // later.
    _editor_shell = shell.get();
    set_editor(std::move(shell));
}

void Vst2PlatformPlugin::start_worker() {
    use_core().start_jobs();
}

void Vst2PlatformPlugin::process(float** inputs, float** outputs, std::int32_t frames) {
    const sys::RoundingModeGuard guard;
    Vst2Plugin::process(inputs, outputs, frames);
}

void Vst2PlatformPlugin::process_replacing(float** inputs, float** outputs, std::int32_t frames) {
    const sys::RoundingModeGuard guard;
    Vst2Plugin::process_replacing(inputs, outputs, frames);
}

void Vst2PlatformPlugin::set_program(std::int32_t program) {
    const sys::RoundingModeGuard guard;
    Vst2Plugin::set_program(program);
}

std::int32_t Vst2PlatformPlugin::idle() {
    // When the worker has the gesture job, idle leaves the list to it.
    if (!_gestures_in_background) {
        end_gestures();
    }
    return 1;
}

void Vst2PlatformPlugin::send_tempo_to_editor(double tempo) {
    if (_editor_shell != nullptr) {
        _editor_shell->set_pending_tempo(tempo);
    }
}

} // namespace plugkit
