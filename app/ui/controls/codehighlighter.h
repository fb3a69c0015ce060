#pragma once
// Syntax colour for TypeScript in a text document (code blocks, fill-in code, the code editor):
// the core's lexer, line by line, through QSyntaxHighlighter, with the lexer's state at each
// line's end kept in the line's user data.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class TsSyntaxHighlighter;

class CodeHighlighter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    // Colours for text on a dark background (code boxes in both themes, the editor in the dark
    // theme) or on a light one (the editor in the light theme).
    Q_PROPERTY(bool darkBackground READ darkBackground WRITE setDarkBackground NOTIFY darkBackgroundChanged)
public:
    explicit CodeHighlighter(QObject* parent = nullptr);
    ~CodeHighlighter() override;

    QQuickTextDocument* document() const { return document_; }
    void setDocument(QQuickTextDocument* document);
    bool darkBackground() const { return dark_; }
    void setDarkBackground(bool dark);

    // The colour of each style (keyword, string, template, number, comment, regex, type,
    // function) on a dark or a light background.
    static QColor color(int style, bool darkBackground);

signals:
    void documentChanged();
    void darkBackgroundChanged();

private:
    QPointer<QQuickTextDocument> document_;
    TsSyntaxHighlighter* highlighter_ = nullptr;
    bool dark_ = true;
};

} // namespace quorvel
