#include "windows/nativethemefilter.h"

#include <QByteArray>

namespace quorvel::win {

namespace {
constexpr UINT kColorizationColorChanged = 0x0320; // WM_DWMCOLORIZATIONCOLORCHANGED
}

TitleBarTheme::TitleBarTheme(HWND window)
    : window_(window)
{
    applyTheme(window_);
}

bool TitleBarTheme::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    Q_UNUSED(result);
    if (eventType != QByteArrayLiteral("windows_generic_MSG"))
        return false;
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->hwnd == window_ && msg->message == kColorizationColorChanged)
        applyTheme(window_);
    // Never swallow the message: Qt and the default procedure still see it.
    return false;
}

} // namespace quorvel::win
