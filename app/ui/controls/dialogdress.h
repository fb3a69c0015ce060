#pragma once
// The toolkit's own file dialog (where the desktop offers none) is built by Qt from its own QML,
// made a child of the window once shown and standing outside the application's items, so it takes
// neither the application's colours nor its sentence-case buttons. This dresses it: the
// application's colours, labels as written, and a name for its file-name field.
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class DialogDress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // `dialog` is a QtQuick.Dialogs dialog that has been opened (its window then exists);
    // `material` holds Material attached values by name (theme, accent, primary, background,
    // foreground) and the text colour of the selected row (highlightedText). Returns false when the dialog has no window of the toolkit's own (a native
    // dialog) — nothing to dress then.
    Q_INVOKABLE bool dress(QObject* dialog, const QVariantMap& material) const;
};

} // namespace quorvel
