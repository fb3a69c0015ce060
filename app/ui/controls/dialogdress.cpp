#include "dialogdress.h"

#include <QFont>
#include <QQmlContext>
#include <QQmlProperty>
#include <QWindow>
#include <QtQml/qqml.h>

namespace quorvel {

namespace {

// The toolkit's window of the dialog: once shown, a dialog popup made from the toolkit's own
// QML that the window it stands in holds, with the dialog's title.
QObject* dialogWindow(QObject* dialog)
{
    auto* window = dialog->property("parentWindow").value<QWindow*>();
    if (!window)
        return nullptr;
    const QVariant title = dialog->property("title");
    const auto children = window->findChildren<QObject*>();
    for (QObject* child : children) {
        if (child->inherits("QQuickDialog") && child->property("title") == title && child->property("visible").toBool())
            return child;
    }
    return nullptr;
}

} // namespace

bool DialogDress::dress(QObject* dialog, const QVariantMap& material) const
{
    QObject* window = dialog ? dialogWindow(dialog) : nullptr;
    if (!window)
        return false;
    // Attached properties are named as the dialog's own file names them, in its context.
    QQmlContext* context = qmlContext(dialog);
    // On the dialog and on the window holding it: controls made inside the dialog before it was
    // placed in its popup take their style from the window.
    QObject* holder = dialog->property("parentWindow").value<QWindow*>();
    for (auto it = material.cbegin(); it != material.cend(); ++it) {
        if (it.key() == QLatin1String("highlightedText"))
            continue;
        QQmlProperty(window, QStringLiteral("Material.") + it.key(), context).write(it.value());
        // Only the accents: the theme and colours of the window are the application's own.
        if (it.key() == QLatin1String("accent") || it.key() == QLatin1String("primary"))
            QQmlProperty(holder, QStringLiteral("Material.") + it.key(), context).write(it.value());
    }
    // Labels as written ("Save", "Cancel", folder names), not in capitals; set on the window,
    // the font reaches every control inside it.
    QFont font = window->property("font").value<QFont>();
    font.setCapitalization(QFont::MixedCase);
    window->setProperty("font", font);
    // The selected file's row is drawn in the highlighted-text colour (white by default, on a
    // pale tint): a dark text colour instead.
    if (material.contains(QStringLiteral("highlightedText")))
        QQmlProperty(window, QStringLiteral("palette.highlightedText")).write(material.value(QStringLiteral("highlightedText")));
    if (QObject* field = window->findChild<QObject*>(QStringLiteral("fileNameTextField")))
        QQmlProperty(field, QStringLiteral("Accessible.name"), context).write(tr("File name"));
    return true;
}

} // namespace quorvel
