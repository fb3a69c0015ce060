// The program: one window whose whole content is the application module's root element `App`.
// The host knows the module's name and root type and nothing else of the application.
#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>

#include "drawing.h"
#include "singleinstance.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "buildinfo.h"
#include "paths/datafolder.h"

#ifdef Q_OS_WIN
#include "windows/console.h"
#include "windows/nativethemefilter.h"
#include <dwmapi.h>
#include <objbase.h>
#endif

namespace {

constexpr int kOriginX = 10;
constexpr int kOriginY = 10;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

int fail(const QString& why)
{
    std::fprintf(stderr, "quorvel_path: %s\n", qPrintable(why));
    return 1;
}

constexpr const char* kHelp =
    "Usage: quorvel_path [--version | --help]\n"
    "\n"
    "Quorvel Path leads you through a course in writing automated tests, one day at a time.\n"
    "Started without options, it opens its window.\n"
    "\n"
    "Options:\n"
    "  --version   print the version and exit\n"
    "  -h, --help  print this help and exit\n";

// Answers --version and --help before anything needs a display. Yields true when it did.
bool answeredOnTheCommandLine(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Quorvel Path %s\n", QP_VERSION_TEXT);
            std::fputs(QP_SELF_UPDATE ? "Updates itself from its publisher.\n"
                                      : "Updated by the system's package manager.\n", stdout);
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
        } else {
            continue;
        }
        std::fflush(stdout);
        return true;
    }
    return false;
}

} // namespace

// Called once, when the first frame showing the module's first screen with its content (its root's
// `ready`) has been drawn, on the thread that draws it. It does nothing: bench/instructions.sh
// counts the instructions of start-up up to this call (callgrind's --dump-after names it).
extern "C" Q_NEVER_INLINE void quorvel_first_usable_frame()
{
    static volatile int calls = 0;
    calls = calls + 1;
}

int main(int argc, char* argv[])
{
#ifdef Q_OS_WIN
    if (!quorvel::win::attachConsole() && IsDebuggerPresent())
        quorvel::win::openDebugConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
#endif
    if (answeredOnTheCommandLine(argc, argv)) {
#ifdef Q_OS_WIN
        CoUninitialize();
#endif
        return 0;
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("quorvel_path"));
    QGuiApplication::setOrganizationName(QStringLiteral("com.dornsey"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvel Path"));
    // Ties the window to the desktop entry (and its icon) where the session asks for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.dornsey.quorvel_path"));

    // A copy is running already for this user: it brings its window forward, and this one ends.
    SingleInstance instance(SingleInstance::defaultKey());
    if (instance.handOver())
        return 0;
    if (instance.listen() == SingleInstance::Listen::Taken) {
        // A copy holds the name: it is starting at the same moment as this one, or too busy to
        // answer at once. It is asked again for a while; this copy never runs beside it.
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (instance.handOver(3000))
                return 0;
            if (instance.listen() != SingleInstance::Listen::Taken)
                break; // it has ended meanwhile: this copy answers from now on
            QThread::msleep(200);
        }
        if (deadline.hasExpired())
            return fail(QStringLiteral("Quorvel Path is already running, but it does not answer. "
                                       "Close it, or end it in your task manager, and start it again."));
    }

    quorvel::drawing::chooseRenderer();

    QQmlEngine engine;
    // data/ beside the program (build tree, portable folder), else share/quorvel-path of the prefix.
    engine.addImportPath(QDir(quorvel::dataFolder()).filePath(QStringLiteral("qml")));

    QQmlComponent component(&engine);
    component.setData("import QuorvelPath\nApp {}\n", QUrl());
    if (component.isError())
        return fail(component.errorString());

    auto window = std::make_unique<QQuickWindow>();
    window->setTitle(QStringLiteral("Quorvel Path"));
    // The first frame that shows the first screen with its content is marked once it is drawn,
    // before it is shown and before anything the module does after a frame. `ready` is read while
    // the scene is synchronised (the UI thread waits then, whichever thread renders).
    QQuickItem* item = nullptr;
    auto readyAtSync = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(window.get(), &QQuickWindow::beforeSynchronizing, window.get(), [&item, readyAtSync] {
        if (item && !readyAtSync->load())
            readyAtSync->store(item->property("ready").toBool());
    }, Qt::DirectConnection);
    QObject::connect(window.get(), &QQuickWindow::afterRendering, window.get(), [readyAtSync] {
        static std::atomic<bool> marked = false;
        if (readyAtSync->load() && !marked.exchange(true))
            quorvel_first_usable_frame();
    }, Qt::DirectConnection);
    // Made at the window's size: the screens are laid out once, at the size they are shown at.
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("width"), kWidth}, {QStringLiteral("height"), kHeight}}));
    item = qobject_cast<QQuickItem*>(root.get());
    if (!item)
        return fail(component.isError() ? component.errorString() : QStringLiteral("the application module has no visual root"));

    // The default place and size come first: the module may restore the learner's own as soon
    // as it sees the window.
    // Positions and sizes are logical pixels: Qt applies the monitor's scale itself.
    window->setFramePosition(QPoint(kOriginX, kOriginY));
    window->resize(kWidth, kHeight);
    item->setParentItem(window->contentItem());
    auto fit = [&] { item->setSize(window->size()); };
    QObject::connect(window.get(), &QWindow::widthChanged, item, fit);
    QObject::connect(window.get(), &QWindow::heightChanged, item, fit);

    // The window takes the theme's background from its first paint, so no empty frame is ever
    // seen; the module keeps it in step with the theme afterwards.
    window->setColor(item->property("color").value<QColor>());

    fit();
    item->forceActiveFocus();

#ifdef Q_OS_WIN
    // Qt draws only shown windows: keep the window cloaked until its first frame is drawn.
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    const BOOL cloak = TRUE;
    DwmSetWindowAttribute(hwnd, DWMWA_CLOAK, &cloak, sizeof cloak);
    quorvel::win::TitleBarTheme titleBar(hwnd);
    app.installNativeEventFilter(&titleBar);
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(), [hwnd] {
        const BOOL uncloak = FALSE;
        DwmSetWindowAttribute(hwnd, DWMWA_CLOAK, &uncloak, sizeof uncloak);
    }, Qt::SingleShotConnection);
#endif
    QObject::connect(&instance, &SingleInstance::activated, window.get(), [w = window.get()] {
        w->setWindowStates(w->windowStates() & ~Qt::WindowMinimized);
        w->show();
        w->raise();
        w->requestActivate();
    });
    window->showNormal();
    // The frame is known once the window is mapped: keep the whole window at 1280 x 800, unless
    // the module has restored a size of the learner's.
    QObject::connect(window.get(), &QWindow::visibleChanged, window.get(), [w = window.get()](bool visible) {
        const QMargins m = w->frameMargins();
        if (visible && !m.isNull() && w->size() == QSize(kWidth, kHeight))
            w->resize(kWidth - m.left() - m.right(), kHeight - m.top() - m.bottom());
    }, Qt::SingleShotConnection);

    const int code = app.exec();
    root.reset();
    window.reset();
#ifdef Q_OS_WIN
    CoUninitialize();
#endif
    return code;
}
