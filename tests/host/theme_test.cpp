/*
 * Checks how the theme code turns the per-user AppsUseLightTheme registry value into a light flag,
 * a dark title bar setting and a window update. Each fixture test resets a private key under
 * HKEY_CURRENT_USER and writes one raw value of a chosen registry type through writeValue. It then
 * passes that key path to readAppsUseLightTheme, immersiveDarkMode or applyTheme. The last test
 * uses the default key instead, which is the current user's own Personalize key, and afterwards
 * puts back what it found there.
 */
#include "windows/theme.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using quorvel::win::applyTheme;
using quorvel::win::immersiveDarkMode;
using quorvel::win::kAppsUseLightThemeValue;
using quorvel::win::kPersonalizeKey;
using quorvel::win::readAppsUseLightTheme;

namespace {

const std::wstring kTestRoot = L"Software\\QuorvelPathTests";

// A value "AppsUseLightTheme" to write: its registry type and raw bytes.
struct RawValue {
    DWORD type;
    std::vector<BYTE> bytes;
};

// The value's bytes in memory order, which on Windows is the little-endian layout REG_DWORD
// expects.
RawValue dword(DWORD value)
{
    const auto* p = reinterpret_cast<const BYTE*>(&value);
    return {REG_DWORD, {p, p + sizeof(value)}};
}

// REG_SZ data includes the terminating zero, hence the extra wchar_t in the size.
RawValue text(const wchar_t* value)
{
    const auto* p = reinterpret_cast<const BYTE*>(value);
    return {REG_SZ, {p, p + (wcslen(value) + 1) * sizeof(wchar_t)}};
}

// Creates the key when it is missing and opens it only for setting values; returns false when
// either the key or the value could not be written.
bool writeValue(const std::wstring& subKey, const RawValue& value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LSTATUS status = RegSetValueExW(key, kAppsUseLightThemeValue, 0, value.type,
                                          value.bytes.data(), static_cast<DWORD>(value.bytes.size()));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// Each test gets its own key under HKEY_CURRENT_USER\Software\QuorvelPathTests, removed after.
class ThemeRegistry : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing first removes anything a run that stopped early left behind; the empty
        // Personalize key is then made, so each test starts with the key present but no value.
        RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot.c_str());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot.c_str()); }

    // A fatal assertion here ends only this helper, not the calling test, which then goes on
    // reading the previous value.
    void set(const RawValue& value) { ASSERT_TRUE(writeValue(subKey, value)); }

    const std::wstring subKey = kTestRoot + L"\\Personalize";
};

TEST_F(ThemeRegistry, ReadsOnlyADwordValue)
{
    struct Case {
        const char* name;
        RawValue value;
        std::optional<bool> light;
    };
    const DWORD zero = 0;
    const auto* zeroBytes = reinterpret_cast<const BYTE*>(&zero);
    const unsigned long long zero64 = 0;
    const auto* zero64Bytes = reinterpret_cast<const BYTE*>(&zero64);
    // Only REG_DWORD counts: any nonzero DWORD reads as light, while other types, even with the
    // same four zero bytes, read as nothing. Each case overwrites both the value and its type.
    const Case cases[] = {
        {"dword 0", dword(0), false},
        {"dword 1", dword(1), true},
        {"dword 2", dword(2), true},
        {"dword max", dword(0xffffffff), true},
        {"string 0", text(L"0"), std::nullopt},
        {"string 1", text(L"1"), std::nullopt},
        {"qword 0", {REG_QWORD, {zero64Bytes, zero64Bytes + 8}}, std::nullopt},
        {"binary of four bytes", {REG_BINARY, {zeroBytes, zeroBytes + 4}}, std::nullopt},
        {"big-endian dword", {REG_DWORD_BIG_ENDIAN, {zeroBytes, zeroBytes + 4}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(c.value);
        EXPECT_EQ(readAppsUseLightTheme(subKey.c_str()), c.light);
    }
}

TEST_F(ThemeRegistry, MissingValueOrKeyReadsAsNothing)
{
    EXPECT_EQ(readAppsUseLightTheme(subKey.c_str()), std::nullopt);
    EXPECT_EQ(readAppsUseLightTheme((kTestRoot + L"\\NoSuchKey").c_str()), std::nullopt);
    EXPECT_EQ(immersiveDarkMode(subKey.c_str()), std::nullopt);
}

TEST_F(ThemeRegistry, DarkTitleBarExactlyWhenTheValueIsZero)
{
    // Dark is TRUE only for 0; a value of 7 behaves as 1 does.
    const std::pair<DWORD, BOOL> cases[] = {{0, TRUE}, {1, FALSE}, {7, FALSE}};
    for (const auto& [value, dark] : cases) {
        SCOPED_TRACE(value);
        set(dword(value));
        EXPECT_EQ(immersiveDarkMode(subKey.c_str()), std::optional<BOOL>(dark));
    }
    set(text(L"0"));
    EXPECT_EQ(immersiveDarkMode(subKey.c_str()), std::nullopt);
}

TEST_F(ThemeRegistry, ApplyThemeLeavesTheTitleBarAloneWhenTheModeIsUnknown)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"theme test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // applyTheme reports false while no DWORD value is there, a string included, and true for a
    // DWORD whatever its value.
    EXPECT_FALSE(applyTheme(window, subKey.c_str()));
    set(text(L"0"));
    EXPECT_FALSE(applyTheme(window, subKey.c_str()));
    set(dword(0));
    EXPECT_TRUE(applyTheme(window, subKey.c_str()));
    set(dword(1));
    EXPECT_TRUE(applyTheme(window, subKey.c_str()));
    DestroyWindow(window);
}

// The default key is the system's own; the test prefix is private, and the value is put back.
TEST(ThemeDefaultKey, ReadsThePersonalizeValueOfTheCurrentUser)
{
    // RRF_RT_REG_DWORD limits the saved value to a DWORD; for any other type hadValue stays false.
    DWORD saved = 0;
    DWORD size = sizeof(saved);
    const bool hadValue = RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue,
                                       RRF_RT_REG_DWORD, nullptr, &saved, &size) == ERROR_SUCCESS;

    ASSERT_TRUE(writeValue(kPersonalizeKey, dword(0)));
    EXPECT_EQ(readAppsUseLightTheme(), std::optional<bool>(false));
    EXPECT_EQ(immersiveDarkMode(), std::optional<BOOL>(TRUE));
    ASSERT_TRUE(writeValue(kPersonalizeKey, dword(1)));
    EXPECT_EQ(readAppsUseLightTheme(), std::optional<bool>(true));
    EXPECT_EQ(immersiveDarkMode(), std::optional<BOOL>(FALSE));

    // Puts the user's own setting back, or removes the value when there was none before.
    if (hadValue) {
        writeValue(kPersonalizeKey, dword(saved));
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue);
        EXPECT_EQ(readAppsUseLightTheme(), std::nullopt);
    }
}

} // namespace
