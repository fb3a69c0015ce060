/*
 * Records what a screen reader would be told, for QML tests. One file-wide pointer names the probe
 * that receives events. `activate` makes a probe current, installs `handler` as Qt's single
 * accessibility update handler and switches the platform's accessibility layer on. From then on,
 * `handler` turns each event into a small map and passes it to that probe's `record`. `info` calls
 * `activate` itself, so the first question already turns accessibility on.
 */
#include "accessprobe.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QPointer>
#include <QQuickItem>

namespace {
// A QPointer becomes null when its probe is destroyed, so `handler` drops events after that
// instead of touching a deleted object.
QPointer<AccessProbe> current;

void handler(QAccessibleEvent* event)
{
    if (!current)
        return;
    QString type;
    // Only these six event types get their own label; every other type is recorded as "other",
    // with role and name still filled in.
    switch (event->type()) {
    case QAccessible::Alert: type = QStringLiteral("alert"); break;
    case QAccessible::ObjectShow: type = QStringLiteral("show"); break;
    case QAccessible::ObjectHide: type = QStringLiteral("hide"); break;
    case QAccessible::NameChanged: type = QStringLiteral("name"); break;
    case QAccessible::StateChanged: type = QStringLiteral("state"); break;
    case QAccessible::Focus: type = QStringLiteral("focus"); break;
    default: type = QStringLiteral("other"); break;
    }
    // Items also change while the window that held them is torn down (out of it by then), when
    // their interfaces can no longer be asked for a name or role: the event is recorded bare.
    const auto* item = qobject_cast<const QQuickItem*>(event->object());
    QAccessibleInterface* iface = item && !item->window() ? nullptr : event->accessibleInterface();
    current->record({{QStringLiteral("type"), type},
                     {QStringLiteral("role"), iface ? int(iface->role()) : -1},
                     {QStringLiteral("name"), iface ? iface->text(QAccessible::Name) : QString()}});
}
} // namespace

AccessProbe::AccessProbe(QObject* parent) : QObject(parent) {}

// Only the current probe removes the handler. A probe that was never activated, or was replaced by
// a later one, leaves the later probe's handler in place.
AccessProbe::~AccessProbe()
{
    if (current == this)
        QAccessible::installUpdateHandler(nullptr);
}

void AccessProbe::activate()
{
    // Repeated calls, including the one at the start of every `info`, return here after the first.
    if (current == this)
        return;
    current = this;
    QAccessible::installUpdateHandler(handler);
    // As a screen reader's arrival does: the platform's layer on, its observers told.
    if (QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration()) {
        if (QPlatformAccessibility* layer = platform->accessibility())
            layer->setActive(true);
    }
}

bool AccessProbe::active() const
{
    // This is Qt's global state, so it stays true even after another probe has taken over as
    // `current`.
    return QAccessible::isActive();
}

QVariantMap AccessProbe::info(QObject* item)
{
    activate();
    // A null item, or an item Qt gives no interface for, yields an empty map rather than an error.
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!iface)
        return {};
    const QAccessible::State state = iface->state();
    const QRect r = iface->rect();
    return {{QStringLiteral("role"), int(iface->role())},
            {QStringLiteral("name"), iface->text(QAccessible::Name)},
            {QStringLiteral("description"), iface->text(QAccessible::Description)},
            {QStringLiteral("checked"), bool(state.checked)},
            {QStringLiteral("checkable"), bool(state.checkable)},
            {QStringLiteral("focusable"), bool(state.focusable)},
            {QStringLiteral("invisible"), bool(state.invisible)},
            {QStringLiteral("x"), r.x()},
            {QStringLiteral("y"), r.y()},
            {QStringLiteral("width"), r.width()},
            {QStringLiteral("height"), r.height()}};
}
