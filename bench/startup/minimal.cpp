// The toolkit's floor: one window with one label, built and started like the real program.
// Built three times: with the controls in the program's style, once drawn by the renderer the
// program chooses (the reference the program is held to) and once by the toolkit's default; and
// as a bare text item (what the toolkit costs without the controls).
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#ifdef QP_FLOOR_DRAWS_LIKE_PROGRAM
#include "drawing.h"
#endif

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
#ifdef QP_FLOOR_DRAWS_LIKE_PROGRAM
    quorvel::drawing::chooseRenderer();
#endif
    QQmlEngine engine;
    QQmlComponent component(&engine);
#ifdef QP_FLOOR_CONTROLS
    component.setData("import QtQuick\nimport QtQuick.Controls.Material\nLabel { text: \"Quorvel Path\" }\n", QUrl());
#else
    component.setData("import QtQuick\nText { text: \"Quorvel Path\" }\n", QUrl());
#endif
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
