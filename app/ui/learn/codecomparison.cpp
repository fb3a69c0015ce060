/*
 * Recomputes the side-by-side rows whenever a text, the white-space option or a mark colour
 * changes: update() runs compareTexts on the UTF-8 bytes of both texts and turns each diff row
 * into a QVariantMap of kind, 1-based line numbers, plain text and HTML with marked words. Mark
 * offsets index the UTF-8 line, so html() cuts that string before converting each piece.
 */
#include "ui/learn/codecomparison.h"

#include "core/diff.h"

#include <QVariantMap>

namespace quorvel {

namespace {

QString escaped(std::string_view bytes)
{
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toHtmlEscaped();
    // Rich text folds runs of spaces; indentation must stay.
    text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    // A tab becomes four no-break spaces.
    text.replace(QLatin1Char(' '), QChar(0xA0));
    return text;
}

QString html(const std::string& line, const std::vector<Mark>& marks, const QColor& colour)
{
    QString out;
    std::size_t at = 0;
    // Marks must come in order and must not overlap. Example: "let x = 1" with one mark from 4 to
    // 5 gives "let ", then "x" inside the span, then " = 1", with spaces as no-break spaces.
    for (const Mark& m : marks) {
        out += escaped(std::string_view(line).substr(at, m.begin - at));
        out += QStringLiteral("<span style=\"background-color:%1\">").arg(colour.name());
        out += escaped(std::string_view(line).substr(m.begin, m.end - m.begin));
        out += QStringLiteral("</span>");
        at = m.end;
    }
    out += escaped(std::string_view(line).substr(at));
    return out;
}

QString kindName(RowKind kind)
{
    switch (kind) {
    case RowKind::Same: return QStringLiteral("same");
    case RowKind::Changed: return QStringLiteral("changed");
    case RowKind::Removed: return QStringLiteral("removed");
    case RowKind::Added: return QStringLiteral("added");
    case RowKind::Spacing: return QStringLiteral("spacing");
    }
    // Reached only for a value outside the listed kinds, which gives an empty kind.
    return {};
}

} // namespace

CodeComparison::CodeComparison(QObject* parent) : QObject(parent)
{
    // Run once so that rows already holds the comparison of two empty texts.
    update();
}

void CodeComparison::setLeft(const QString& text)
{
    if (text == left_)
        return;
    left_ = text;
    emit leftChanged();
    update();
}

void CodeComparison::setRight(const QString& text)
{
    if (text == right_)
        return;
    right_ = text;
    emit rightChanged();
    update();
}

void CodeComparison::setIgnoreWhitespace(bool ignore)
{
    if (ignore == ignoreWhitespace_)
        return;
    ignoreWhitespace_ = ignore;
    emit ignoreWhitespaceChanged();
    update();
}

void CodeComparison::setLeftMark(const QColor& c)
{
    if (c == leftMark_)
        return;
    leftMark_ = c;
    // A colour change rebuilds every row, since the colour is written into each row's HTML.
    emit marksChanged();
    update();
}

void CodeComparison::setRightMark(const QColor& c)
{
    if (c == rightMark_)
        return;
    rightMark_ = c;
    emit marksChanged();
    update();
}

void CodeComparison::update()
{
    const QByteArray l = left_.toUtf8(), r = right_.toUtf8();
    const TextDiff d = compareTexts(std::string_view(l.constData(), std::size_t(l.size())),
                                    std::string_view(r.constData(), std::size_t(r.size())),
                                    {.ignoreWhitespace = ignoreWhitespace_});
    rows_.clear();
    rows_.reserve(qsizetype(d.rows.size()));
    for (const DiffRow& row : d.rows) {
        QVariantMap m;
        m[QStringLiteral("kind")] = kindName(row.kind);
        // Diff indices are 0-based; 0 is kept for a side with no line.
        m[QStringLiteral("leftNumber")] = row.left ? int(*row.left + 1) : 0;
        m[QStringLiteral("rightNumber")] = row.right ? int(*row.right + 1) : 0;
        // A side without a line reads as empty text and empty HTML.
        const std::string empty;
        const std::string& lt = row.left ? d.leftLines[*row.left] : empty;
        const std::string& rt = row.right ? d.rightLines[*row.right] : empty;
        m[QStringLiteral("leftText")] = QString::fromStdString(lt);
        m[QStringLiteral("rightText")] = QString::fromStdString(rt);
        m[QStringLiteral("leftHtml")] = html(lt, row.leftMarks, leftMark_);
        m[QStringLiteral("rightHtml")] = html(rt, row.rightMarks, rightMark_);
        rows_.push_back(m);
    }
    differences_ = int(d.differences);
    emit rowsChanged();
}

} // namespace quorvel
