#pragma once

#include "plugkit/ProductIdentity.h"
#include "plugkit/clap/ClapAbi.h"
#include "plugkit/frontend/PendingTempo.h"

#include <cstdint>
#include <memory>

namespace widgetry {
class WindowInterface;
}

namespace plugkit {

class GuiInterface;

// Shows the editor object in the host's parent window for the gui extension: hands the editor
// object its toolkit window, opens and closes it inside the window the host gives, and carries
// the host tempo from the audio thread to the editor. A platform class gives the window, the
// window API it embeds into and what the host's main loop has to run.
//
// Threads: everything on the host's main thread but set_pending_tempo (audio thread); the last
// tempo before a timer call wins (PendingTempo).
class ClapEditorShell {
public:
    // gui: not owned. window: handed to the editor object, which owns it from then on.
    // identity: the product's, whose editor preferences open applies.
    ClapEditorShell(GuiInterface& gui, std::unique_ptr<widgetry::WindowInterface> window,
                    ProductIdentity identity);
    virtual ~ClapEditorShell() = default;
    ClapEditorShell(const ClapEditorShell&) = delete;
    ClapEditorShell& operator=(const ClapEditorShell&) = delete;

    // "x11" or "win32".
    virtual const char* get_api() const = 0;

    // Opens the editor inside parent (whose api must be get_api()). true when open.
    bool open(const clap::Window& parent);
    void close();
    bool is_open() const { return _open; }

    // The host's timer and file-descriptor calls: pass a pending tempo, then handle the
    // window's events, timers and repaints.
    void run_events();
    // Whether the editor has a descriptor for the host to watch (posix-fd-support), and that
    // descriptor while the editor is open, else -1.
    virtual bool watches_fd() const { return false; }
    virtual int get_event_fd() const { return -1; }

    // Audio thread: a new host tempo in beats per minute; 0 or below is never passed on.
    void set_pending_tempo(double tempo);

protected:
    GuiInterface& use_gui() { return _gui; }
    const GuiInterface& use_gui() const { return _gui; }
    // The parent as the editor object's open takes it, null when the record holds none.
    virtual void* to_native_parent(const clap::Window& parent) const = 0;
    // The platform's share of run_events.
    virtual void handle_window_events() = 0;

private:
    GuiInterface& _gui;
    ProductIdentity _identity;
    bool _open = false;
    PendingTempo _pending_tempo;
};

} // namespace plugkit
