// The shell started as the program starts it, with the shipped course: the home screen is made
// before the first frame, and once it is drawn nothing keeps the window drawing (no running
// animation, transition, animation-clock timer or busy indicator); a course that cannot be read
// keeps the indicator. The screens' own timer waits without drawing.
#include <QGuiApplication>
#include <QStyleHints>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Everything below `root` that runs: animations and transitions (their `running`), the toolkit's
// timers (they run on the animation clock and make the window draw), and busy indicators that are
// shown and running. Described by class and owner, for the failure message.
QStringList runningBelow(QObject* root)
{
    QStringList found;
    QList<QObject*> todo{root};
    QSet<QObject*> seen;
    while (!todo.isEmpty()) {
        QObject* o = todo.takeLast();
        if (!o || seen.contains(o))
            continue;
        seen.insert(o);
        todo += o->children();
        if (auto* item = qobject_cast<QQuickItem*>(o))
            for (QQuickItem* child : item->childItems())
                todo += child;
        const bool animation = o->inherits("QQuickAbstractAnimation") || o->inherits("QQuickTransition") ||
                               o->inherits("QQmlTimer");
        const bool busy = o->inherits("QQuickBusyIndicator") && o->property("visible").toBool();
        if ((animation || busy) && o->property("running").toBool()) {
            QString owner;
            for (QObject* p = o->parent(); p && owner.size() < 200; p = p->parent())
                owner += QStringLiteral(" < ") + QString::fromUtf8(p->metaObject()->className()) +
                         (p->objectName().isEmpty() ? QString() : QStringLiteral("(") + p->objectName() + QStringLiteral(")"));
            found << QString::fromUtf8(o->metaObject()->className()) + owner;
        }
    }
    return found;
}

// The list views below `root` whose highlight is not on their current item: not yet at its place,
// or not yet at its size. A view that resizes its highlight with a duration (even one of 0) runs
// an animation for that over several frames; one with neither a duration nor a speed sets it.
QStringList highlightsOnTheirWay(QQuickItem* root)
{
    QStringList found;
    QList<QQuickItem*> todo{root};
    while (!todo.isEmpty()) {
        QQuickItem* item = todo.takeLast();
        todo += item->childItems();
        if (!item->inherits("QQuickListView"))
            continue;
        auto* highlight = item->property("highlightItem").value<QQuickItem*>();
        auto* current = item->property("currentItem").value<QQuickItem*>();
        if (!highlight || !current || !item->property("highlightFollowsCurrentItem").toBool())
            continue;
        const QRectF h(highlight->position(), highlight->size());
        const QRectF c(current->position(), current->size());
        if (h != c) {
            QString owner;
            for (QQuickItem* p = item; p && owner.size() < 200; p = p->parentItem())
                owner += QStringLiteral(" < ") + QString::fromUtf8(p->metaObject()->className()) +
                         (p->objectName().isEmpty() ? QString() : QStringLiteral("(") + p->objectName() + QStringLiteral(")"));
            found << QStringLiteral("highlight %1,%2 %3x%4 for %5,%6 %7x%8%9")
                         .arg(h.x()).arg(h.y()).arg(h.width()).arg(h.height())
                         .arg(c.x()).arg(c.y()).arg(c.width()).arg(c.height()).arg(owner);
        }
    }
    return found;
}

struct Shell {
    QTemporaryDir dir;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;

    QQuickItem* start(const QString& course)
    {
        engine.addImportPath(QStringLiteral(QP_IMPORT_DIR));
        QQmlComponent component(&engine);
        component.setData("import QuorvelPath\nApp {}\n", QUrl());
        root.reset(component.createWithInitialProperties(
            {{QStringLiteral("coursePath"), course}, {QStringLiteral("storePath"), dir.filePath(QStringLiteral("prefs.json"))}}));
        auto* item = qobject_cast<QQuickItem*>(root.get());
        if (!item) {
            qWarning() << component.errorString();
            return nullptr;
        }
        window.resize(1280, 800);
        item->setParentItem(window.contentItem());
        item->setSize(window.size());
        item->forceActiveFocus();
        return item;
    }
    QObject* appState() const { return qvariant_cast<QObject*>(root->property("appState")); }
};

// A piece of QML shown alone in a window, with the window's frames counted.
struct Snippet {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;
    QSignalSpy frames{&window, &QQuickWindow::frameSwapped};

    // Makes `qml` and shows it at `size` until its first frame is drawn; says what failed.
    QString show(const QByteArray& qml, QSize size)
    {
        engine.addImportPath(QStringLiteral(QP_IMPORT_DIR));
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        root.reset(component.create());
        if (!root)
            return component.errorString();
        window.resize(size);
        // In the screen's far corner: other tests' windows open at its top left, and a window
        // covered or uncovered draws a frame.
        const QRect screen = window.screen()->geometry();
        window.setPosition(screen.right() - size.width() - 10, screen.bottom() - size.height() - 10);
        qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
        window.show();
        return frames.wait(10000) ? QString() : QStringLiteral("no frame drawn");
    }
};

} // namespace

class TstIdle : public QObject {
    Q_OBJECT
private slots:
    void homeOnFirstFrameThenStill()
    {
        Shell shell;
        QQuickItem* item = shell.start(QStringLiteral(QP_COURSE));
        QVERIFY(item);
        // Made with the shell: the course was read while it was being created.
        QVERIFY(shell.appState()->property("loaded").toBool());
        QVERIFY(item->findChild<QQuickItem*>(QStringLiteral("continueButton")));

        QSignalSpy frames(&shell.window, &QQuickWindow::frameSwapped);
        shell.window.show();
        QVERIFY(frames.wait(10000));
        QCoreApplication::processEvents();
        const QStringList running = runningBelow(shell.window.contentItem());
        QVERIFY2(running.isEmpty(), qPrintable(running.join(QLatin1Char('\n'))));
        // A view's highlight that is still growing or moving to its current item keeps the
        // window drawing too, without any animation object to show for it. One more frame may
        // follow the first (a page laid out at its final size); by then every highlight is set.
        frames.wait(1000);
        QCoreApplication::processEvents();
        const QStringList moving = highlightsOnTheirWay(shell.window.contentItem());
        QVERIFY2(moving.isEmpty(), qPrintable(moving.join(QLatin1Char('\n'))));
    }

    // A window with nothing changing draws no frame while one of the screens' timers waits; the
    // toolkit's own timer, for comparison, makes it draw where the render loop runs on the
    // animation clock (OpenGL; the software renderer's loop draws only when asked).
    void quietTimerLeavesTheWindowStill_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("draws");
        QTest::newRow("QuietTimer") << QByteArray("QuietTimer") << false;
        QTest::newRow("Timer") << QByteArray("Timer") << true;
    }
    void quietTimerLeavesTheWindowStill()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, draws);
        Snippet snippet;
        const QString failed = snippet.show("import QtQuick\nimport QuorvelPath\nRectangle {\n  id: r; width: 100; height: 100; color: \"teal\"\n"
                                            "  property int fired: 0\n  property QtObject timer: " + type +
                                                " { interval: 300; onTriggered: r.fired++ }\n}\n",
                                            QSize(100, 100));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QObject* root = snippet.root.get();
        QSignalSpy& frames = snippet.frames;
        while (frames.wait(200)) {} // the window settles
        frames.clear();

        auto* timer = root->property("timer").value<QObject*>();
        QVERIFY(QMetaObject::invokeMethod(timer, "restart"));
        QVERIFY(timer->property("running").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(root->property("fired").toInt(), 1, 5000);
        QVERIFY(!timer->property("running").toBool());
        const bool software = snippet.window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        QCOMPARE(frames.size() > 0, draws && !software);
    }

    // The code editor with the focus draws one frame per blink of its caret; the style's caret,
    // blinking on the animation clock, draws two.
    void focusedEditorDrawsOncePerBlink()
    {
        Snippet snippet;
        // The program's controls style: imported first, it is the style of every control.
        const QString failed = snippet.show("import QtQuick\nimport QtQuick.Controls.Material\nimport QuorvelPath\n"
                                            "Rectangle {\n  width: 400; height: 300\n  CodeArea { width: 380; text: \"let x = 1\" }\n}\n",
                                            QSize(400, 300));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QObject* root = snippet.root.get();
        QSignalSpy& frames = snippet.frames;
        QQuickItem* text = nullptr;
        for (auto* item : root->findChildren<QQuickItem*>())
            if (item->inherits("QQuickTextEdit"))
                text = item;
        QVERIFY(text);
        text->forceActiveFocus();
        QTRY_VERIFY(text->hasActiveFocus());
        while (frames.wait(300)) {} // the focus frame
        const int halfPeriod = QGuiApplication::styleHints()->cursorFlashTime() / 2;
        QVERIFY(halfPeriod > 0);
        frames.clear();
        QTest::qWait(10 * halfPeriod);
        // Ten blinks at most in that time (fewer on a busy machine), one frame each.
        QVERIFY2(frames.size() >= 1 && frames.size() <= 11, qPrintable(QString::number(frames.size()) + QStringLiteral(" frames")));
    }

    void unreadableCourseKeepsTheIndicator()
    {
        Shell shell;
        QQuickItem* item = shell.start(shell.dir.filePath(QStringLiteral("missing.json")));
        QVERIFY(item);
        QVERIFY(!shell.appState()->property("loaded").toBool());
        QSignalSpy frames(&shell.window, &QQuickWindow::frameSwapped);
        shell.window.show();
        QVERIFY(frames.wait(10000));
        bool indicator = false;
        for (QObject* o : item->findChildren<QObject*>())
            indicator |= o->inherits("QQuickBusyIndicator") && o->property("running").toBool();
        QVERIFY(indicator);
        QVERIFY(!item->findChild<QQuickItem*>(QStringLiteral("continueButton")));
    }
};

QTEST_MAIN(TstIdle)
#include "tst_idle.moc"
