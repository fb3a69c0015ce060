/*
 * Starts this same test executable again as a child with given arguments and creation flags, then
 * reports on it. runSelf hands the child a pipe as standard output, shares this process's standard
 * error, collects the pipe's text with each CRLF turned into LF, and then waits;
 * runSelfWithoutHandles starts the child with no standard handles and only waits. Both end in
 * finish, which closes the process handles and turns a child still running after 30 seconds into
 * nullopt. underWine tells Wine from Windows by an export that only Wine's ntdll carries.
 */
#include "process.h"

namespace quorvel::test {
namespace {

std::wstring selfPath()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut short, so an empty path comes back and both
    // callers give up.
    return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

std::optional<DWORD> finish(PROCESS_INFORMATION& process)
{
    // A child still running after 30 seconds is killed and reported as nullopt, so a hung helper
    // cannot stall the test run.
    const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    if (!ended)
        return std::nullopt;
    return exitCode;
}

} // namespace

std::optional<ChildRun> runSelf(const std::wstring& arguments, DWORD creationFlags)
{
    const std::wstring self = selfPath();
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (self.empty() || !CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return std::nullopt;
    // Only the write end may pass to the child; the read end stays with this process.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    std::wstring commandLine = L"\"" + self + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        creationFlags, nullptr, nullptr, &startup, &process);
    // This process's copy of the write end is closed at once, so ReadFile meets end of pipe once
    // the child side closes; otherwise the read loop would wait forever.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return std::nullopt;
    }
    ChildRun run;
    char buffer[4096];
    DWORD got = 0;
    // Reads until ReadFile fails, as on a broken pipe, or returns zero bytes.
    while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        run.output.append(buffer, got);
    CloseHandle(readEnd);
    std::string::size_type cr;
    // Each CRLF loses its CR, so output can be matched against text ending in "\n".
    while ((cr = run.output.find("\r\n")) != std::string::npos)
        run.output.erase(cr, 1);
    const std::optional<DWORD> exitCode = finish(process);
    if (!exitCode)
        return std::nullopt;
    run.exitCode = *exitCode;
    return run;
}

std::optional<DWORD> runSelfWithoutHandles(const std::wstring& arguments, DWORD creationFlags)
{
    const std::wstring self = selfPath();
    std::wstring commandLine = L"\"" + self + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // With this flag and all three handle fields null, and inheritance off, the child starts with
    // no standard input, output or error.
    startup.dwFlags = STARTF_USESTDHANDLES; // all three none
    PROCESS_INFORMATION process{};
    if (self.empty() || !CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                        creationFlags, nullptr, nullptr, &startup, &process))
        return std::nullopt;
    return finish(process);
}

bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

} // namespace quorvel::test
