#pragma once

#include "widgetry/menus/MenuInterface.h"

#include <windows.h>

namespace widgetry {

class MenuList;

// The window's pop-up menu on Windows: a native pop-up menu built from the model's shown
// nodes (submenus as native submenus, labelled delimiters as grayed headings), tracked at the
// requested position until the user chooses or dismisses it; the chosen item's target is then
// notified. Editor thread.
class MenuWin32 final : public MenuInterface {
public:
    MenuWin32() = default;
    ~MenuWin32() override;
    MenuWin32(const MenuWin32&) = delete;
    MenuWin32& operator=(const MenuWin32&) = delete;

    // The editor window (positions are relative to it).
    void attach(HWND parent) { _parent = parent; }
    void detach();

    // Shows the menu and waits for the user's choice: 0, or -1 without a window or a menu.
    int open(const MenuRequest& request) override;
    // Ends a menu being tracked: 0, or -1 when none was.
    int close() override;

    // The native menu for model (the caller destroys it); native item ids are the command ids
    // plus one, since 0 means "nothing chosen" to the system.
    static HMENU build(const MenuList& model);
    static constexpr UINT_PTR native_id_offset = 1;

private:
    static void add_nodes(HMENU menu, const MenuList& model);

    HWND _parent = nullptr;
    HMENU _menu = nullptr;
};

} // namespace widgetry
