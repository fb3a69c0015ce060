#pragma once

// The title bar's light or dark look, following the system's app mode.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>

namespace quorvel::win {

// Where the system keeps the app mode, under HKEY_CURRENT_USER.
inline constexpr const wchar_t* kPersonalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr const wchar_t* kAppsUseLightThemeValue = L"AppsUseLightTheme";

// The desktop window manager's attribute for a dark title bar (DWMWA_USE_IMMERSIVE_DARK_MODE).
inline constexpr DWORD kImmersiveDarkModeAttribute = 20;

// The REG_DWORD value "AppsUseLightTheme" under HKEY_CURRENT_USER\<subKey>: true unless it is 0.
// None when the key or the value is missing or the value has another type.
std::optional<bool> readAppsUseLightTheme(const wchar_t* subKey = kPersonalizeKey);

// The immersive-dark-mode setting the title bar should get: TRUE exactly when the value is 0,
// FALSE for any other value, none (leave the title bar alone) when the value cannot be read.
std::optional<BOOL> immersiveDarkMode(const wchar_t* subKey = kPersonalizeKey);

// Sets the window's title bar to light or dark as the app mode says; when the mode cannot be
// read, the title bar keeps its look. Returns whether the attribute was set.
bool applyTheme(HWND window, const wchar_t* subKey = kPersonalizeKey);

} // namespace quorvel::win
