#include "windows/console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace quorvel::win {
namespace {

bool isUsable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Reopens `stream` on the console output device; if that fails, makes descriptor `fd` a copy of
// standard output's descriptor.
void reopenOnConsole(FILE* stream, int fd)
{
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) == 0)
        return;
    const int out = _fileno(stdout);
    if (out >= 0)
        _dup2(out, fd);
}

// The C++ stream objects write through the C streams; after a reopen they only need their error
// state cleared (a write before the console existed may have failed). Qt's logging writes
// through the C streams too, so nothing else needs telling.
void resyncStreamObjects()
{
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
    std::wcout.clear();
    std::wcerr.clear();
    std::wclog.clear();
}

} // namespace

bool attachConsole()
{
    // Handles that are usable before attaching were given to the process (output redirected to a
    // file or a pipe) and are already connected to the C streams: leave those alone.
    const bool outputGiven = isUsable(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool errorGiven = isUsable(GetStdHandle(STD_ERROR_HANDLE));

    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (IsDebuggerPresent())
            return openDebugConsole();
        return false;
    }
    // A GUI program's C streams are not connected to the console it attaches to; without this,
    // nothing it writes would reach the command prompt it was started from.
    if (!outputGiven)
        reopenOnConsole(stdout, 1);
    if (!errorGiven)
        reopenOnConsole(stderr, 2);
    resyncStreamObjects();
    return true;
}

bool openDebugConsole()
{
    if (!AllocConsole())
        return false;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    resyncStreamObjects();
    return true;
}

} // namespace quorvel::win
