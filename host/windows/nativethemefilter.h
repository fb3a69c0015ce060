#pragma once

// Keeps a Qt top-level window's title bar in step with the system's light or dark app mode.

#include "windows/theme.h"

#include <QAbstractNativeEventFilter>

namespace quorvel::win {

// Applies the theme to `window` when constructed and again whenever that window is told the
// colourisation changed (WM_DWMCOLORIZATIONCOLORCHANGED). Install it on the application with
// QCoreApplication::installNativeEventFilter once the window's native handle exists; it must
// outlive that installation.
class TitleBarTheme final : public QAbstractNativeEventFilter
{
public:
    explicit TitleBarTheme(HWND window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    HWND window_;
};

} // namespace quorvel::win
