// Test program for the Windows-only host code, run under wine (or on Windows).
//
// Some tests start this program again in a helper mode, given by its first argument:
//   --print-arguments         prints what argumentsAsUtf8() makes of its own command line, one
//                             argument a line in hexadecimal UTF-8
//   --console-child           attaches to its parent's console (console_test.cpp)
//   --console-parent <how>    runs a --console-child and reports on it (console_test.cpp)

#include "windows/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

int consoleChildMode();
int consoleParentMode(std::string_view how);

namespace {

int printArgumentsMode()
{
    for (const std::string& argument : quorvel::win::argumentsAsUtf8()) {
        for (const unsigned char byte : argument)
            std::printf("%02x", byte);
        std::printf("\n");
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "--print-arguments")
        return printArgumentsMode();
    if (mode == "--console-child")
        return consoleChildMode();
    if (mode == "--console-parent" && argc > 2)
        return consoleParentMode(argv[2]);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
