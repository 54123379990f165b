#pragma once

namespace plugkit {

class GuiInterface;

namespace vst3 {

// What the editor view needs of the adapter. User-interface thread.
class Vst3EditorHostInterface {
public:
    virtual ~Vst3EditorHostInterface() = default;

    // The editor object, or null when the plug-in has none.
    virtual GuiInterface* use_gui() = 0;
    // Before the editor's window opens: the toolkit's preferences.
    virtual void editor_opening() = 0;
    // The periodic work while the editor is open: a pending host tempo for the editor, the
    // end of lapsed gestures.
    virtual void editor_tick() = 0;
    // The editor closed: every open gesture ends.
    virtual void editor_closed() = 0;
};

} // namespace vst3
} // namespace plugkit
