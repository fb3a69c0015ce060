#include "windows/text.h"

#include <windows.h>
#include <shellapi.h>

#include <wchar.h>
#include <memory>

namespace quorvel::win {
namespace {

// Converts exactly `units` code units; every failure gives the empty text.
std::string convert(const wchar_t* text, std::size_t units)
{
    if (units == 0)
        return {};
    const int length = static_cast<int>(units);
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0,
                                          nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string out(static_cast<std::size_t>(bytes), '\0');
    const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, out.data(),
                                            bytes, nullptr, nullptr);
    if (written != bytes)
        return {};
    return out;
}

// The number of units to convert from a text of `available` units: at most kMaxTextUnits, and
// never ending between the two halves of a surrogate pair (that would turn a valid text into an
// invalid one and so into the empty text).
std::size_t unitsToConvert(const wchar_t* text, std::size_t available)
{
    if (available <= kMaxTextUnits)
        return available;
    std::size_t units = kMaxTextUnits;
    if (IS_HIGH_SURROGATE(text[units - 1]) && IS_LOW_SURROGATE(text[units]))
        --units;
    return units;
}

struct LocalFreeDeleter {
    void operator()(LPWSTR* p) const noexcept { LocalFree(p); }
};

} // namespace

std::string toUtf8(const wchar_t* text)
{
    if (text == nullptr)
        return {};
    // One unit past the limit tells whether the text is longer and what follows the cut.
    const std::size_t available = ::wcsnlen(text, kMaxTextUnits + 1);
    return convert(text, unitsToConvert(text, available));
}

std::string toUtf8(std::wstring_view text)
{
    return convert(text.data(), unitsToConvert(text.data(), text.size()));
}

std::vector<std::string> argumentsAsUtf8()
{
    return argumentsAsUtf8(GetCommandLineW());
}

std::vector<std::string> argumentsAsUtf8(const wchar_t* commandLine)
{
    if (commandLine == nullptr)
        return {};
    int count = 0;
    const std::unique_ptr<LPWSTR, LocalFreeDeleter> argv(CommandLineToArgvW(commandLine, &count));
    if (!argv)
        return {};
    std::vector<std::string> arguments;
    // The first argument is the program's own path.
    for (int i = 1; i < count; ++i)
        arguments.push_back(toUtf8(argv.get()[i]));
    return arguments;
}

} // namespace quorvel::win
