#pragma once

#include "felinade/SilenceWindow.h"
#include "felinade/rhythm/BeretCtrl.h"
#include "felinade/voices/CatArmy.h"
#include "plugkit/MidiReceiverInterface.h"
#include "plugkit/NotificationFlag.h"
#include "plugkit/NotifierInterface.h"
#include "plugkit/PinGroup.h"
#include "plugkit/PluginInternal.h"
#include "plugkit/settings/SettingDspMixin.h"

#include <array>
#include <memory>
#include <string>

namespace felinade {

class ParamTempo;

// The effect's DSP object. The stereo input is folded to mono and fed, with a share of the cat
// voices, into the Beret driven by the rhythm engine; the output is the Beret on both channels
// plus the remaining cats in stereo. Every day from 12:00 to 14:00 local time it is silent.
//
// Processing runs on the audio thread in sub-blocks of at most 256 frames and never allocates.
// Construction throws std::runtime_error when a recording of the bank cannot be loaded.
class FelinadeDsp final : public plugkit::MidiReceiverInterface,
                          public plugkit::NotifierInterface,
                          public plugkit::PluginInternal,
                          public plugkit::SettingDspMixin {
public:
    static constexpr int max_sub_block = 256;
    static constexpr int nbr_params = 6;
    // The effect's VST 2 unique id, 'Flnd': hosts tell it apart by it, and its preset, bank
    // and state files name it.
    static constexpr std::int32_t unique_id = 0x466C6E64;

    // Parameter indices, in registration order.
    enum ParamIndex : int {
        index_tempo = 0,
        index_bof,
        index_gauloises,
        index_nuke,
        index_oignons,
        index_vin_rouge
    };

    FelinadeDsp();
    ~FelinadeDsp() override;
    FelinadeDsp(const FelinadeDsp&) = delete;
    FelinadeDsp& operator=(const FelinadeDsp&) = delete;

    std::int32_t init() override;
    void restore() override;
    void exit() override { PluginInternal::exit(); }

    plugkit::HostDspInterface* get_host() const override { return _host.get(); }
    void set_host(plugkit::HostDspInterface* host) override;
    plugkit::GuiInterface* get_gui() const override { return _gui; }
    void set_gui(plugkit::GuiInterface* gui) override { _gui = gui; }

    int get_nbr_in_groups() const override { return 1; }
    plugkit::PinGroup& use_in_group(int /*group*/) override { return _in_group; }
    int get_nbr_out_groups() const override { return 1; }
    plugkit::PinGroup& use_out_group(int /*group*/) override { return _out_group; }
    std::int32_t get_int_query_1() const override { return 44000; }
    std::int32_t get_int_query_2() const override { return 500000; }

    // Rates that are not finite or lie outside 1 kHz .. 768 kHz are ignored.
    void set_sample_freq(float sample_freq) override;
    // Six, from construction on: the adapter sizes the host's view before init registers them.
    int get_nbr_param() const override { return nbr_params; }
    plugkit::NormalizedParamInterface* use_param(int index) override {
        return PluginInternal::use_param(index);
    }
    void set_program_name(const std::string& name) override { _program_name = name; }
    std::string get_program_name() const override { return _program_name; }
    void set_extra_param(int /*index*/, float /*value*/) override {}
    void process_bank_change(basic::LockFreeBuffer<plugkit::BankManager>& /*buffer*/) override {}
    double get_info_double(const std::string& key) const override;
    std::string get_info_string(const std::string& key) const override;
    void reset() override;
    // A tempo that is not a positive finite number is ignored.
    void set_host_tempo(float tempo) override;
    void gui_closed() override {}
    // A new job that keeps the silence window in step with the wall clock, owned by the
    // caller; init asks the host services to run it.
    plugkit::BkgInterface* use_bkg_job() override;
    basic::SerializableInterface* use_chunk_serializer() override { return nullptr; }
    void set_param_values(const plugkit::ProgramSlot& program) override;
    void get_param_values(plugkit::ProgramSlot& program) const override;
    void get_param_values_generic(plugkit::ProgramSlot& program) const override {
        PluginInternal::get_param_values_generic(program);
    }
    bool process_replacing(float** outputs, const float* const* inputs, int frame_count,
                           bool flag) override;
    bool process_adding(float** outputs, const float* const* inputs, int frame_count,
                        bool flag) override;

    // Folds a tempo into [60, 240) by doubling and halving; t must be positive and finite.
    static double fold_tempo(double bpm);

private:
    // One parameter and the flag it raises when it changes.
    struct ParamSlot {
        std::shared_ptr<plugkit::NormalizedParamInterface> param;
        plugkit::NotificationFlag flag{true};
    };

    enum class OutputMode { replace, add };

    void create_params();
    void bind_midi();
    void refresh_host_tempo_flag();
    void process_block(float** outputs, const float* const* inputs, int frame_count,
                       OutputMode mode);
    void full_reset();
    void run_param_pass();
    void apply_param(int index, double value);
    void fill_send(const float* const* inputs, int offset, int frames);
    void render(int frames);
    void write_outputs(float** outputs, int offset, int frames, OutputMode mode) const;

    std::unique_ptr<plugkit::HostDspInterface> _host;
    plugkit::GuiInterface* _gui = nullptr;
    plugkit::PinGroup _in_group{2};
    plugkit::PinGroup _out_group{2};
    bool _right_in_connected = false;
    bool _right_out_connected = false;
    float _sample_freq = 44100.0f;
    std::string _program_name;
    bool _reset_pending = true;

    alignas(64) std::array<float, max_sub_block> _cat_left{};
    alignas(64) std::array<float, max_sub_block> _cat_right{};
    alignas(64) std::array<float, max_sub_block> _send{};
    alignas(64) std::array<float, max_sub_block> _beret_out{};
    alignas(64) std::array<float, max_sub_block> _beret_work{};

    std::array<ParamSlot, nbr_params> _slots;
    ParamTempo* _tempo_param = nullptr;
    CatArmy _cat_army;
    BeretCtrl _beret_ctrl;
    float _send_share = 0.0f;
    float _cat_level = 0.0f;
    SilenceWindow _silence;
};

} // namespace felinade
