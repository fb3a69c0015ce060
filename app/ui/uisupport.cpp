/*
 * A QML singleton with platform services. It resolves the font families once per process, copies
 * text to the clipboard and passes message requests on as a signal. It also reaches a TextEdit's
 * underlying QTextDocument, through the item's textDocument property, to read raw text or set line
 * height.
 */
#include "ui/uisupport.h"

#include "paths/datafolder.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace quorvel {
namespace {

QString loadIconFont()
{
    // The font is looked up in the data folder first, then in the build-time fonts directory.
    const QString path = dataFolder() + QStringLiteral("/fonts/MaterialIcons-Regular.ttf");
    int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) // tests run from the build tree, where the font sits beside the module
        id = QFontDatabase::addApplicationFont(QStringLiteral(QP_FONTS_DIR "/MaterialIcons-Regular.ttf"));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    // When neither file loads, a fixed family name is returned.
    return families.isEmpty() ? QStringLiteral("Material Icons") : families.front();
}

} // namespace

UiSupport::UiSupport(QObject* parent) : QObject(parent) {}

UiSupport* UiSupport::create(QQmlEngine*, QJSEngine*)
{
    return new UiSupport;
}

QString UiSupport::iconFamily() const
{
    // A function-local static: the font is registered on the first call only, and all instances
    // share the result.
    static const QString family = loadIconFont();
    return family;
}

QString UiSupport::monoFamily() const
{
    // Computed once: the preferred family when installed, otherwise the platform's fixed-width
    // font.
    static const QString family = [] {
        if (QFontDatabase::hasFamily(QStringLiteral("Consolas")))
            return QStringLiteral("Consolas");
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}

void UiSupport::copyText(const QString& text) const
{
    QGuiApplication::clipboard()->setText(text);
}

void UiSupport::showMessage(const QString& text, int ms)
{
    emit messageRequested(text, ms);
}

QString UiSupport::exactText(QObject* textEdit) const
{
    auto* holder = textEdit ? textEdit->property("textDocument").value<QQuickTextDocument*>() : nullptr;
    QTextDocument* doc = holder ? holder->textDocument() : nullptr;
    // Without a document, the item's text property is the only source; a null item gives an empty
    // string.
    if (!doc)
        return textEdit ? textEdit->property("text").toString() : QString();
    QString text = doc->toRawText(); // blocks end in U+2029 there
    // Each block separator becomes a newline, so two paragraphs read "a\nb".
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void UiSupport::setLineHeight(QObject* textEdit, double factor) const
{
    auto* holder = textEdit ? textEdit->property("textDocument").value<QQuickTextDocument*>() : nullptr;
    QTextDocument* doc = holder ? holder->textDocument() : nullptr;
    if (!doc)
        return;
    // The same check-then-merge as applyLineHeight(): factor 1.2 sets 120 on every block.
    const qreal height = factor * 100.0;
    bool applied = true;
    for (QTextBlock b = doc->begin(); applied && b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        applied = f.lineHeightType() == QTextBlockFormat::ProportionalHeight && qFuzzyCompare(f.lineHeight(), height);
    }
    if (applied) // setting the format again would announce a text change again
        return;
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(height, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
}

} // namespace quorvel
