#pragma once

#include "plugkit/frontend/EditorChannelInterface.h"
#include "plugkit/frontend/EditorChannelService.h"

#include <deque>
#include <string>

namespace plugkit {

// The editor channel inside the effect's process (VST 2, the JACK application, and any format
// whose editor shares the effect's process): each command runs at once on the service, its
// status text waits for the editor's timer, and the snapshot is read from the managers.
// Editor thread only.
class InProcessEditorChannel final : public EditorChannelInterface {
public:
    // service: not owned; outlives the channel.
    explicit InProcessEditorChannel(EditorChannelService& service) : _service(service) {}

    void start_learning(std::int32_t index) override;
    void cancel_learning() override;
    void forget(std::int32_t index) override { queue(_service.forget(index)); }
    void forget_all() override { queue(_service.forget_all()); }
    void set_nrpn_compatibility(bool on) override { _service.set_nrpn_compatibility(on); }
    void set_autobind_mode(bool on) override { _service.set_autobind_mode(on); }
    void save_configuration() override { queue(_service.save_configuration()); }
    void load_configuration(const std::string& path) override {
        queue(_service.load_configuration(path));
    }
    void select_input_port(int index) override { queue(_service.select_port(true, index)); }
    void select_output_port(int index) override { queue(_service.select_port(false, index)); }

    void poll() override { _service.read_learn_state(_state); }
    void refresh() override { _service.read_state(_state); }
    const EditorChannelState& use_state() const override { return _state; }
    bool take_status(std::string& text) override;

private:
    void queue(std::string text);

    EditorChannelService& _service;
    EditorChannelState _state;
    std::deque<std::string> _statuses;
};

} // namespace plugkit
