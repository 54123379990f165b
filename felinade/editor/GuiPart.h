#pragma once

namespace felinade {

// A part of an editor face: a set of controls that it configures, binds and adds to the
// editor's control root when the face is built. Editor thread.
class GuiPart {
public:
    virtual ~GuiPart() = default;

    // Builds the part's controls once the editor's pictures and bindings exist.
    virtual void build() = 0;
};

} // namespace felinade
