#pragma once

// The few things felinade-render asks of the terminal (posix/TerminalPosix.cpp).

namespace render {

// True when standard error is a terminal, so that a progress bar can redraw itself.
bool is_stderr_terminal();

} // namespace render
