/*
 * Turns text with backtick code spans into HTML or into text for reading out, each time by parsing
 * the text, converted to a UTF-8 std::string, with the core's inlinecode parser.
 */
#include "inlinemarkup.h"

#include "core/inlinecode.h"

namespace quorvel {

bool InlineMarkup::hasCode(const QString& text) const
{
    for (const auto& span : inlinecode::parse(text.toStdString())) {
        if (span.code)
            return true;
    }
    return false;
}

QString InlineMarkup::html(const QString& text, const QString& monoFamily, const QColor& codeBackground) const
{
    QString out;
    for (const auto& span : inlinecode::parse(text.toStdString())) {
        const QString piece = QString::fromStdString(span.text).toHtmlEscaped();
        if (span.code) {
            out += QStringLiteral("<span style=\"font-family:'%1'; background-color:%2;\">%3</span>")
                       .arg(monoFamily.toHtmlEscaped(), codeBackground.name(), piece);
        } else {
            out += piece;
        }
    }
    // Newlines become <br> after escaping, so they break lines in rich text and the inserted tags
    // are not themselves escaped.
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

QString InlineMarkup::spoken(const QString& text) const
{
    return QString::fromStdString(inlinecode::spoken(text.toStdString()));
}

} // namespace quorvel
