// Test program for the Windows-only host code, run under wine (or on Windows).
//
// Started as `quorvel_windows_tests --print-arguments ...` it prints what argumentsAsUtf8() makes
// of its own command line, one argument a line in hexadecimal UTF-8, and exits: the arguments test
// starts this program that way to check the split of a real process's command line.

#include "windows/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

namespace {

int printArguments()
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
    if (argc > 1 && std::string_view(argv[1]) == "--print-arguments")
        return printArguments();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
