#include "scaledaccessible.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace quorvel {

QRect itemScreenExtent(const QQuickItem* item)
{
    if (!item || !item->window() || !item->isVisible() || qFuzzyIsNull(item->opacity()))
        return {};
    // The same size fallbacks as the toolkit's own interface: the implicit size, then the parent's.
    QSizeF size(item->width(), item->height());
    const QQuickItem* sized = item;
    if (size.isEmpty()) {
        size = QSizeF(item->implicitWidth(), item->implicitHeight());
        if (size.isEmpty() && item->parentItem()) {
            sized = item->parentItem();
            size = QSizeF(sized->width(), sized->height());
        }
    }
    const QRectF scene = sized == item ? item->mapRectToScene(QRectF(QPointF(0, 0), size))
                                       : QRectF(item->mapToScene(QPointF(0, 0)),
                                                sized->mapRectToScene(QRectF(QPointF(0, 0), size)).size());
    const QPoint topLeft = item->window()->mapToGlobal(scene.topLeft().toPoint());
    return {topLeft, scene.size().toSize()};
}

namespace {

class ScaledAccessibleItem : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;
    QRect rect() const override { return itemScreenExtent(item()); }
};

QAccessibleInterface* scaledItemFactory(const QString& className, QObject* object)
{
    // Only where the toolkit would make its plain item interface (its own factory is asked for
    // the class "QQuickItem" as the class hierarchy is walked up).
    if (className != QLatin1String("QQuickItem"))
        return nullptr;
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible)
        return nullptr;
    return new ScaledAccessibleItem(item);
}

} // namespace

void installScaledAccessibility()
{
    // The factory installed last is asked first; installing twice would only ask it twice.
    static const bool installed = [] {
        QAccessible::installFactory(scaledItemFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Qt Quick installs its factory as its library loads, before this module is loaded: this one
// then comes after it and is asked first.
namespace {
void installAtStart()
{
    installScaledAccessibility();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(installAtStart)

} // namespace quorvel
