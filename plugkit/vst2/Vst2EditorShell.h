#pragma once

#include "plugkit/ProductIdentity.h"
#include "plugkit/frontend/PendingTempo.h"
#include "plugkit/vst2/Vst2EditorInterface.h"

#include <memory>
#include <string>

namespace widgetry {
class WindowInterface;
}

namespace plugkit {

class GuiInterface;
class HostGuiInterface;

// Shows the editor object in the host's window: hands it the toolkit window, turns the host's
// editor requests into GuiInterface operations and carries the host tempo from the audio
// thread to the editor on the host's user-interface thread.
//
// The pending tempo (PendingTempo) is the only state shared with the audio thread: the last
// tempo before an idle call wins.
class Vst2EditorShell : public vst2::Vst2EditorInterface {
public:
    // gui: not owned. window: handed to the editor object, which owns it from then on.
    // identity: the product's, whose editor preferences open applies.
    Vst2EditorShell(GuiInterface& gui, std::unique_ptr<widgetry::WindowInterface> window,
                    ProductIdentity identity);

    bool get_rect(vst2::EditorRect** rect) override;
    bool open(void* parent, std::intptr_t display) override;
    void close() override;
    void idle() override;

    // Audio thread: a new host tempo in beats per minute; 0 or below is never passed on.
    void set_pending_tempo(double tempo);
    // Host's user-interface thread: passes a pending tempo to the editor object.
    void update();

private:
    GuiInterface& _gui;
    ProductIdentity _identity;
    vst2::EditorRect _rect{};
    PendingTempo _pending_tempo;
};

} // namespace plugkit
