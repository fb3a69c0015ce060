#pragma once

// Starting this test program again in one of its helper modes (see main.cpp).

#include <windows.h>

#include <optional>
#include <string>

namespace quorvel::test {

struct ChildRun {
    DWORD exitCode = 0;
    std::string output; // what the child wrote to its standard output, line ends as "\n"
};

// Runs this program with `arguments` after its own path, standard output into a pipe that is
// read to the end. None when it could not be started or did not end within 30 seconds.
std::optional<ChildRun> runSelf(const std::wstring& arguments, DWORD creationFlags = 0);

// Runs this program without any standard handles of its own, as a GUI program starts.
std::optional<DWORD> runSelfWithoutHandles(const std::wstring& arguments, DWORD creationFlags);

// Whether the tests run under wine, whose C runtime differs from the system's in places.
bool underWine();

} // namespace quorvel::test
