// The shell started as the program starts it, with the shipped course: the home screen is made
// before the first frame, and once it is drawn nothing keeps the window drawing (no running
// animation, transition or busy indicator); a course that cannot be read keeps the indicator.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Everything below `root` that runs: animations and transitions (their `running`), and busy
// indicators that are shown and running. Described by class and owner, for the failure message.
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
        const bool animation = o->inherits("QQuickAbstractAnimation") || o->inherits("QQuickTransition");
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

// The list views below `root` whose highlight is still on its way to their current item: not yet
// at its place, or growing towards its size.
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
        // A size that is not yet the item's is taken at the next tick when the view resizes its
        // highlight at once (a duration of 0); otherwise it grows frame by frame.
        const bool growing = h.size() != c.size() && item->property("highlightResizeDuration").toInt() != 0;
        if (h.topLeft() != c.topLeft() || growing) {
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
