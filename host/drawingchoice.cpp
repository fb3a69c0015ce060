// The facts of the running session behind the renderer choice, and the choice itself.
#include "drawing.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#endif

namespace quorvel::drawing {

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// Asks the X server, in one round trip, whether it offers any direct rendering.
bool xServerRendersDirectly()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true; // unknown: keep the toolkit's default
    const char* const names[] = {"DRI3", "DRI2", "NV-GLX"};
    xcb_query_extension_cookie_t cookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_query_extension(connection, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    bool present = false;
    for (const auto& cookie : cookies) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
        present = present || (reply && reply->present);
        std::free(reply);
    }
    return present;
}
#endif

} // namespace

void chooseRenderer()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    Session session;
    session.rendererChosenByUser = qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
    session.mesaToldSoftware = mesaSoftwareValue(std::getenv("LIBGL_ALWAYS_SOFTWARE"));
    session.platform = QGuiApplication::platformName().toStdString();
    // Each fact is gathered only where the decision reads it: this runs on every start.
    const bool undecided = !session.rendererChosenByUser && !session.mesaToldSoftware;
    if (undecided && session.platform == "xcb")
        session.xServerRendersDirectly = xServerRendersDirectly();
    if (undecided && session.platform.rfind("wayland", 0) == 0)
        session.hasRenderNode = !QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
    if (drawInSoftware(session))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
#endif
}

} // namespace quorvel::drawing
