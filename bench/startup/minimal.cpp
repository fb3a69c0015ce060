// The toolkit's floor: one window with one label, built and started like the real program.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nText { text: \"Quorvel Path\" }\n", QUrl());
    QQuickWindow window;
    window.setTitle(QStringLiteral("Quorvel Path"));
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item)
        return 1;
    item->setParentItem(window.contentItem());
    window.setFramePosition(QPoint(10, 10));
    window.resize(1280, 800);
    window.showNormal();
    return app.exec();
}
