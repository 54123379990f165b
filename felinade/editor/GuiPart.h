#pragma once

namespace felinade {

// A part of an editor face: a set of controls that it configures, binds and adds to the
// editor's control root when the face is built. Editor thread.
class GuiPart {
public:
    virtual ~GuiPart() = default;

    // Builds the part's controls once the editor's pictures and bindings exist.
    virtual void build() = 0;
    // Lays the built controls out again for the face at scale (1 or 2: pictures, places and
    // sizes); the editor's pictures at that scale are loaded.
    virtual void set_scale(int scale) = 0;
};

} // namespace felinade
