/*
 * Reads the user's light-or-dark app mode from the registry and passes it to the desktop window
 * manager as the window's dark title bar attribute. When the value cannot be read, the window is
 * left untouched and false is returned.
 */
#include "windows/theme.h"

#include <dwmapi.h>

namespace quorvel::win {

std::optional<bool> readAppsUseLightTheme(const wchar_t* subKey)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, subKey, kAppsUseLightThemeValue,
                                        RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value != 0;
}

std::optional<BOOL> immersiveDarkMode(const wchar_t* subKey)
{
    const std::optional<bool> light = readAppsUseLightTheme(subKey);
    if (!light)
        return std::nullopt;
    return *light ? FALSE : TRUE;
}

bool applyTheme(HWND window, const wchar_t* subKey)
{
    const std::optional<BOOL> dark = immersiveDarkMode(subKey);
    if (!dark)
        return false;
    const BOOL value = *dark;
    // SUCCEEDED turns the HRESULT into a bool, so a window that the manager refuses reports false,
    // just as an unread mode does.
    return SUCCEEDED(
        DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &value, sizeof(value)));
}

} // namespace quorvel::win
