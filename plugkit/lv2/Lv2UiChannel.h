#pragma once

#include "plugkit/frontend/EditorChannelInterface.h"
#include "plugkit/lv2/Lv2PatchForge.h"
#include "plugkit/lv2/Lv2Urids.h"

#include <lv2/atom/atom.h>

#include <deque>
#include <functional>
#include <string>

namespace plugkit {

// The UI's side of the editor channel across processes: each command becomes a patch:Set of
// the plug-in's own channel property, sent to its control input; the plug-in's reports on
// the notify output (patch:Put) keep the snapshot and bring the status texts. Nothing but those
// messages passes between the two.
//
// Thread: the host's UI thread.
class Lv2UiChannel : public EditorChannelInterface {
public:
    // Hands one message to the plug-in's control input (the host's port write).
    using Send = std::function<void(const LV2_Atom& message)>;

    // At most this many status texts wait; older ones are dropped first.
    static constexpr std::size_t max_waiting_status = 32;

    // nbr_params: the effect's parameter count (the snapshot's keys are read for as many).
    Lv2UiChannel(const LV2_URID_Map& map, const Lv2Urids& urids, int nbr_params, Send send);

    // A report from the notify output: true when it was one of the channel's (and taken).
    bool read_report(const LV2_Atom_Object& object);

    void start_learning(std::int32_t index) override;
    void cancel_learning() override;
    void forget(std::int32_t index) override;
    void forget_all() override;
    void set_nrpn_compatibility(bool on) override;
    void set_autobind_mode(bool on) override;
    void save_configuration() override;
    void load_configuration(const std::string& path) override;
    void select_input_port(int index) override;
    void select_output_port(int index) override;
    // The reports arrive through read_report: nothing to fetch.
    void poll() override {}
    // Asks the plug-in for every value and the whole snapshot; the answer comes later.
    void refresh() override;
    const EditorChannelState& use_state() const override { return _state; }
    bool take_status(std::string& text) override;

private:
    void send_int(Lv2ChannelKey key, std::int32_t value);
    void send_bool(Lv2ChannelKey key, bool value);
    void add_status(std::string text);
    void take_value(LV2_URID property, const LV2_Atom& value);

    const Lv2Urids& _urids;
    std::size_t _nbr_params;
    Send _send;
    Lv2PatchForge _forge;
    EditorChannelState _state;
    std::deque<std::string> _status;
};

} // namespace plugkit
