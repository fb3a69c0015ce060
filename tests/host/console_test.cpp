#include "windows/console.h"

#include "process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

using quorvel::test::runSelf;
using quorvel::test::runSelfWithoutHandles;
using quorvel::test::underWine;

namespace {

constexpr const char* kMarker = "console-marker";

// The text on this process's console screen, rows up to the cursor.
std::string consoleText()
{
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return {};
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::string text;
    if (GetConsoleScreenBufferInfo(console, &info)) {
        std::string row(static_cast<std::size_t>(info.dwSize.X), ' ');
        for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
            DWORD got = 0;
            ReadConsoleOutputCharacterA(console, row.data(), info.dwSize.X, COORD{0, y}, &got);
            text.append(row, 0, got);
            text += '\n';
        }
    }
    CloseHandle(console);
    return text;
}

} // namespace

// Helper modes of the test program (main.cpp).

// Started without a console of its own, like the GUI host: attaches and writes the marker.
int consoleChildMode()
{
    const bool attached = quorvel::win::attachConsole();
    std::printf("%s\n", kMarker);
    std::fflush(stdout);
    return attached ? 0 : 3;
}

// Started in a console of its own: runs a console child as `how` says ("plain": no standard
// handles; "redirected": output into a pipe, which is passed on; "none": after giving up this
// process's console), then reports its exit code and whether the marker reached this console.
int consoleParentMode(std::string_view how)
{
    const std::wstring child = L"--console-child";
    DWORD exitCode = 0;
    if (how == "redirected") {
        const auto run = runSelf(child, DETACHED_PROCESS);
        if (!run)
            return 100;
        std::fwrite(run->output.data(), 1, run->output.size(), stdout);
        exitCode = run->exitCode;
    } else {
        if (how == "none")
            FreeConsole();
        const auto code = runSelfWithoutHandles(child, DETACHED_PROCESS);
        if (!code)
            return 100;
        exitCode = *code;
    }
    const bool marked = consoleText().find(kMarker) != std::string::npos;
    std::printf("child-exit %lu\nconsole %s\n", exitCode, marked ? "has-marker" : "no-marker");
    return std::fflush(stdout) == 0 ? 0 : 1;
}

namespace {

TEST(AttachConsole, ReachesTheConsoleOfTheParent)
{
    const auto run = runSelf(L"--console-parent plain", CREATE_NEW_CONSOLE);
    ASSERT_TRUE(run.has_value());
    ASSERT_EQ(run->exitCode, 0u) << run->output;
    EXPECT_NE(run->output.find("child-exit 0\n"), std::string::npos) << run->output;
    // Wine's C runtime will not reopen a stream that started without a descriptor, so there the
    // text cannot reach the console; the system's runtime does.
    if (!underWine()) {
        EXPECT_NE(run->output.find("console has-marker"), std::string::npos) << run->output;
    }
}

TEST(AttachConsole, LeavesRedirectedOutputWhereItGoes)
{
    const auto run = runSelf(L"--console-parent redirected", CREATE_NEW_CONSOLE);
    ASSERT_TRUE(run.has_value());
    ASSERT_EQ(run->exitCode, 0u) << run->output;
    EXPECT_NE(run->output.find("child-exit 0\n"), std::string::npos) << run->output;
    EXPECT_NE(run->output.find(std::string(kMarker) + "\n"), std::string::npos) << run->output;
    EXPECT_NE(run->output.find("console no-marker"), std::string::npos) << run->output;
}

TEST(AttachConsole, WithoutAParentConsoleOrDebuggerStaysWithout)
{
    const auto run = runSelf(L"--console-parent none", CREATE_NEW_CONSOLE);
    ASSERT_TRUE(run.has_value());
    ASSERT_EQ(run->exitCode, 0u) << run->output;
    EXPECT_NE(run->output.find("child-exit 3\n"), std::string::npos) << run->output;
}

} // namespace
