#pragma once

// Console output for a GUI-subsystem program.

namespace quorvel::win {

// Attaches the process to its parent's console (started from a command prompt) and routes the
// standard output and error streams that are not redirected elsewhere to it. Without a parent
// console, opens a console of its own when a debugger is attached (openDebugConsole). Returns
// whether the process has a console afterwards; without one the program simply runs silent.
bool attachConsole();

// Creates a new console and reopens standard output and standard error on it. Returns false when
// no console could be created (nothing else is changed then).
bool openDebugConsole();

} // namespace quorvel::win
