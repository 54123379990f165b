#pragma once

#include "plugkit/jobs/BkgInterface.h"
#include "plugkit/jobs/BkgThreadHandlerInterface.h"
#include "plugkit/vst2/Vst2Plugin.h"

#include <atomic>
#include <memory>

namespace plugkit {

class Vst2EditorShell;

// What the platform adapters (Linux, Windows) share on top of Vst2Plugin: the end of host
// edit gestures as a job of the core's worker (beside the DSP object's own job), the host
// quirk that ends gestures from effIdle instead, the editor shell that receives the host
// tempo, and the round-to-nearest guard around processing and program changes. A platform
// class gives the worker thread, the editor's window and the module's folder.
class Vst2PlatformPlugin : public Vst2Plugin {
public:
    // thread: the platform's worker, owned by the core; started by start_worker and stopped by
    // the destructor. A worker that does not leave within its stop limit (a host blocking inside
    // a call the worker made) is abandoned: the gesture list and the jobs stay alive for it
    // and do nothing more, and the rest of the plug-in is destroyed.
    Vst2PlatformPlugin(vst2::HostCallbackFn callback, std::unique_ptr<DspInterface> dsp,
                       std::unique_ptr<GuiInterface> gui, MidiReceiverInterface* midi_receiver,
                       const BankManager& bank, std::int32_t unique_id,
                       std::unique_ptr<BkgThreadHandlerInterface> thread);
    ~Vst2PlatformPlugin() override;

    void process(float** inputs, float** outputs, std::int32_t frames) override;
    void process_replacing(float** inputs, float** outputs, std::int32_t frames) override;
    void set_program(std::int32_t program) override;
    std::int32_t idle() override;
    void send_tempo_to_editor(double tempo) override;

    // Case-insensitive check of the host quirk (vendor "Ableton", product "Live").
    static bool is_idle_gesture_host(const std::string& vendor, const std::string& product);

protected:
    // The module's folder: the host's directory text (a file name ending in module_suffix is
    // cut to its folder) without a final separator, or else the folder of the module's own
    // file with its final separator.
    std::string find_plugin_dir(const char* module_suffix);
    // The rule for the host's directory text alone.
    static std::string folder_from_host_text(std::string text, const char* module_suffix);

    // Installs the editor shell for the editor object (platform constructors, when there is an
    // editor object).
    void install_editor(std::unique_ptr<Vst2EditorShell> shell);
    // Starts the worker; the platform constructor calls it last.
    void start_worker();

private:
    // Ends the gestures whose claims have expired.
    class GestureJob final : public BkgInterface {
    public:
        explicit GestureJob(Vst2Plugin& plugin) : _plugin(plugin) {}
        void run() override { _plugin.end_gestures(); }

    private:
        Vst2Plugin& _plugin;
    };

    // The adapter's job; handed over to the worker when it has to be abandoned, with the
    // gesture list it may return into.
    struct WorkerJobs {
        explicit WorkerJobs(Vst2Plugin& plugin) : gesture_job(plugin) {}
        GestureJob gesture_job;
        std::unique_ptr<GestureList> gestures;
    };

    std::unique_ptr<WorkerJobs> _jobs = std::make_unique<WorkerJobs>(*this);
    bool _gestures_in_background = true;
    Vst2EditorShell* _editor_shell = nullptr; // owned by the kit
};

} // namespace plugkit
