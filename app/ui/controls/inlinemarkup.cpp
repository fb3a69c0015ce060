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

namespace {

// A word joiner between any two characters of a code span that are not spaces: the line may then
// break only at its spaces.
QString joined(const QString& code)
{
    constexpr QChar kWordJoiner(0x2060);
    QString out;
    out.reserve(code.size() * 2);
    for (qsizetype i = 0; i < code.size(); ++i) {
        out += code[i];
        const bool next = i + 1 < code.size();
        if (next && !code[i].isSpace() && !code[i + 1].isSpace() && !code[i].isHighSurrogate())
            out += kWordJoiner;
    }
    return out;
}

} // namespace

QString InlineMarkup::html(const QString& text, const QString& monoFamily, const QColor& codeBackground,
                           bool unbroken) const
{
    QString out;
    for (const auto& span : inlinecode::parse(text.toStdString())) {
        QString piece = QString::fromStdString(span.text);
        piece = (span.code && unbroken ? joined(piece) : piece).toHtmlEscaped();
        if (span.code) {
            out += QStringLiteral("<span style=\"font-family:'%1'; background-color:%2;\">%3</span>")
                       .arg(monoFamily.toHtmlEscaped(), codeBackground.name(), piece);
        } else {
            out += piece;
        }
    }
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

QString InlineMarkup::spoken(const QString& text) const
{
    return QString::fromStdString(inlinecode::spoken(text.toStdString()));
}

} // namespace quorvel
