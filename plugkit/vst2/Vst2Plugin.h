#pragma once

#include "basic/LockFreeBuffer.h"
#include "plugkit/DspInterface.h"
#include "plugkit/GuiInterface.h"
#include "plugkit/frontend/FrontEndCore.h"
#include "plugkit/frontend/FrontEndFormatInterface.h"
#include "plugkit/programs/BankManager.h"
#include "plugkit/vst2/GestureList.h"
#include "plugkit/vst2/Vst2Dispatcher.h"
#include "plugkit/vst2/midi/Vst2EventHostInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plugkit {

class MidiDevSelCompInterface;
class MidiMgr;
class MidiReceiverInterface;
class NormalizedParamInterface;
class Vst2MidiDevSelComp;

// The platform-neutral VST 2 adapter over the front-end core: turns the host's requests into
// calls on the core (DSP object, editor object, MIDI, bank, command path) and tells the host
// of the changes made inside the effect (gestures, automation). Platform classes derive from
// it and add the editor shell, the background worker and host quirks.
//
// Threads: process and process_replacing on the audio thread; process_events and
// set_parameter on the host's choice (usually the audio thread); everything else on the
// host's dispatcher thread. The command path is called from the audio thread (MIDI, host
// automation), the dispatcher, the editor's and the background thread.
//
// Shared state and why the audio thread never waits long:
// - Priority records: lock-free, one atomic word per parameter (the core's claims).
// - Gesture-ready flags and the list of open gestures: GestureList, whose SpinLock is held for
//   a flag test or a list edit of a few instructions, never across a host call and never
//   while allocating. Only tell_host and the gesture end pass use it; neither runs on the
//   audio thread in this plug-in.
// - The bank and the current program index: the core's ProgramStore. Program and chunk
//   requests hold its lock while they change or read the bank; a parameter change only
//   try-locks it to mirror the value into the current program.
// - The bank hand-over: basic::LockFreeBuffer.
class Vst2Plugin : public vst2::Vst2Dispatcher,
                   public FrontEndFormatInterface,
                   public Vst2EventHostInterface {
public:
    static constexpr std::int32_t unlimited_automation_level = 999999999;

    // dsp (not null) and gui (may be null) are owned by the adapter from the call on, also
    // when a constructor throws. midi_receiver: not owned; when given, the adapter creates its
    // MIDI components. bank: copied. worker: the background worker, owned (null: none).
    Vst2Plugin(vst2::HostCallbackFn callback, std::unique_ptr<DspInterface> dsp,
               std::unique_ptr<GuiInterface> gui, MidiReceiverInterface* midi_receiver,
               const BankManager& bank, std::int32_t unique_id,
               std::unique_ptr<BkgThreadHandlerInterface> worker = nullptr);
    ~Vst2Plugin() override;

    // Once, by the module entry: DSP init, chunk mode, MIDI start and port choice, editor
    // init, settings autoload.
    void init();
    // Once, right after init: DSP restore, then the editor's face.
    void start();

    // Platform hooks: a new host tempo for the editor shell (audio thread; must not block),
    // and the folder of the plug-in's module.
    virtual void send_tempo_to_editor(double /*tempo*/) {}
    virtual std::string get_plugin_dir() { return {}; }

    // ------------------------------------------------------------ the core's hooks
    // Begins the host's gesture (once per gesture) and automates the host's parameter.
    void tell_host(int index, float value) override;
    void tell_host_program_value(int index, float value) override;
    void program_loaded() override;
    void tempo_passed(float tempo) override;

    // The gesture end pass: ends, in list order, every open gesture whose parameter a
    // priority-1 change could take now. Background thread (or the host's idle call).
    void end_gestures();
    // For a platform destructor whose worker could not be stopped: from now on the end pass
    // does nothing; the gesture list, which the worker may still return into, is handed out
    // (the adapter works without one from here to its destruction).
    std::unique_ptr<GestureList> abandon_gestures();

    // ------------------------------------------------------------ for the host services
    FrontEndCore& use_core() { return _core; }
    DspInterface& use_dsp() { return _core.use_dsp(); }
    GuiInterface* use_gui() { return _core.use_gui(); }
    MidiMgr* use_midi_mgr() { return _core.use_midi_mgr(); }
    ParamReorder& use_param_reorder() { return _core.use_param_reorder(); }
    basic::LockFreeBuffer<BankManager>& use_bank_buffer() { return _bank_buffer; }
    // VST 2 channel of a pin, or -1 when the group has no such pin.
    int get_in_channel(int group, int pin) const;
    int get_out_channel(int group, int pin) const;
    void set_registry_root(const std::string& root) { _registry_root = root; }
    const std::string& get_registry_root() const { return _registry_root; }
    // A copy of program index (0 .. program count - 1; throws std::out_of_range otherwise),
    // taken under the bank's lock.
    ProgramSlot get_program_copy(int index);

    // Vst2EventHostInterface (host MIDI output port, audio thread).
    void send_events_to_host(Vst2Events* events) override;

    // ------------------------------------------------------------ requests
    void set_parameter(std::int32_t index, float value) override;
    float get_parameter(std::int32_t index) override;
    void process(float** inputs, float** outputs, std::int32_t frames) override;
    void process_replacing(float** inputs, float** outputs, std::int32_t frames) override;
    void set_program(std::int32_t program) override;
    std::int32_t get_program() override { return _core.use_programs().get_current(); }
    void set_program_name(const char* name) override;
    void get_program_name(char* name) override;
    void get_param_label(std::int32_t index, char* text) override;
    void get_param_display(std::int32_t index, char* text) override;
    void get_param_name(std::int32_t index, char* text) override;
    void set_sample_rate(float rate) override;
    void suspend() override;
    void resume() override;
    std::int32_t get_chunk(void** data, bool preset) override;
    std::int32_t set_chunk(const void* data, std::size_t size, bool preset) override;
    std::int32_t process_events(const vst2::Events& events) override;
    bool can_be_automated(std::int32_t index) override;
    bool string_to_parameter(std::int32_t index, const char* text) override;
    bool get_program_name_indexed(std::int32_t category, std::int32_t index, char* text) override;
    bool copy_program(std::int32_t destination) override;
    bool get_input_properties(std::int32_t index, vst2::PinProperties& props) override;
    bool get_output_properties(std::int32_t index, vst2::PinProperties& props) override;
    vst2::PlugCategory get_plug_category() override;
    bool get_effect_name(char* text) override;
    bool get_vendor_string(char* text) override;
    bool get_product_string(char* text) override;
    std::int32_t get_vendor_version() override;
    // The host's editor scale ('PreS' 'AeCs', see vst2::editor_scale_index): the editor takes
    // it (rounded to 1 or 2) and, when open, the host is asked for the new size. 1 when
    // taken; 0 for every other vendor call and without an editor.
    std::intptr_t vendor_specific(std::int32_t index, std::intptr_t value, void* ptr,
                                  float opt) override;
    std::int32_t can_do(const char* text) override;
    std::int32_t idle() override { return 1; }
    bool get_parameter_properties(std::int32_t index, vst2::ParameterProperties& props) override;

private:
    using PinMap = std::vector<std::pair<int, int>>;

    static std::int32_t count_visible_params(const DspInterface* dsp);
    static int map_pins(DspInterface& dsp, bool inputs, PinMap& map);
    static bool find_pin(const PinMap& map, std::int32_t channel, int& group, int& pin);
    static int get_channel(const PinMap& map, int group, int pin);

    bool is_param_index(std::int32_t index) const { return index >= 0 && index < _nbr_param; }
    NormalizedParamInterface& use_host_param(std::int32_t host_index);
    void load_current_program();
    void process_block(float** inputs, float** outputs, std::int32_t frames, bool replacing);
    bool has_valid_channels(float** inputs, float** outputs, std::int32_t frames) const;
    void update_automation_level_limit();
    bool fill_pin_properties(const PinMap& map, bool inputs, std::int32_t index,
                             vst2::PinProperties& props);
    void release_chunk_buffer();

    // Declared before the core, which holds it as the host's MIDI component.
    std::unique_ptr<Vst2MidiDevSelComp> _midi_host_comp;
    FrontEndCore _core;
    DspInterface& _dsp;
    MidiReceiverInterface* _midi_receiver;
    int _nbr_param;
    bool _hide_params;
    basic::LockFreeBuffer<BankManager> _bank_buffer;

    int _nbr_inputs = 0;
    int _nbr_outputs = 0;
    PinMap _in_pins;
    PinMap _out_pins;
    std::int32_t _automation_level_limit = unlimited_automation_level;
    std::string _registry_root;
    std::vector<std::uint8_t> _chunk;

    std::unique_ptr<GestureList> _gestures;
};

} // namespace plugkit
