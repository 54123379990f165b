#pragma once

namespace widgetry {

class TextInputRequest;

// A window's one-line text entry service.
class TextLineEditorInterface {
public:
    virtual ~TextLineEditorInterface() = default;

    // Opens an editor for request (its handler receives TextInputFinished when it closes);
    // 0, or -1 when it cannot be opened.
    virtual int start(const TextInputRequest& request) = 0;
    // Closes a running editor as accepted; 0, or -1 when none runs.
    virtual int stop() = 0;
    virtual bool is_open() const = 0;
    // Gives the keyboard focus back to where it was before the editor took it.
    virtual void restore_focus() = 0;
};

} // namespace widgetry
