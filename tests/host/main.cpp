// Test program for the Windows-only host code, run under wine (or on Windows).
//
// Some tests start this program again in a helper mode, given by its first argument:
//   --console-child           attaches to its parent's console (console_test.cpp)
//   --console-parent <how>    runs a --console-child and reports on it (console_test.cpp)

#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

int consoleChildMode();
int consoleParentMode(std::string_view how);

int main(int argc, char** argv)
{
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "--console-child")
        return consoleChildMode();
    if (mode == "--console-parent" && argc > 2)
        return consoleParentMode(argv[2]);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
