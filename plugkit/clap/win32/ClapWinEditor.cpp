/*
 * Builds the Windows editor by handing the shared shell a Win32 toolkit window, named from the
 * product identity.
 */
#include "plugkit/clap/win32/ClapWinEditor.h"

#include "plugkit/frontend/EditorWindowNames.h"
#include "widgetry/win32/WindowWin32.h"

namespace plugkit {

namespace {

constexpr widgetry::Point initial_window_size{100, 100};

} // namespace

// The shell receives the window as a unique_ptr, so no pointer to it is kept here.
ClapWinEditor::ClapWinEditor(GuiInterface& gui, const ProductIdentity& identity)
    : ClapEditorShell(gui,
                      std::make_unique<widgetry::WindowWin32>(initial_window_size,
                                                              make_editor_window_names(identity)),
                      identity) {}

} // namespace plugkit
