/*
 * Colours TypeScript in a QTextDocument: CodeHighlighter, set from QML, keeps one
 * TsSyntaxHighlighter on the current document. That highlighter lexes each line from the lexer
 * state stored on the line above and applies one format per token style. Changing darkBackground
 * rebuilds the formats and re-highlights the whole document.
 */
#include "codehighlighter.h"

#include "core/tslexer.h"

#include <QSyntaxHighlighter>
#include <QTextDocument>

namespace quorvel {

namespace {

// Block user data carrying the full lexer state at a line's end; the document takes ownership of
// it once it is set on a block.
struct LineState : QTextBlockUserData {
    explicit LineState(ts::LexState s) : state(std::move(s)) {}
    ts::LexState state;
};

} // namespace

class TsSyntaxHighlighter : public QSyntaxHighlighter {
public:
    TsSyntaxHighlighter(QTextDocument* document, bool dark) : QSyntaxHighlighter(document) { setDark(dark); }

    // Plain keeps an empty format, so its tokens keep the document's own colour; comments are also
    // made italic.
    void setDark(bool dark)
    {
        for (int s = 0; s < int(std::size(formats_)); ++s) {
            formats_[s] = QTextCharFormat();
            if (s == int(ts::Style::Plain))
                continue;
            formats_[s].setForeground(CodeHighlighter::color(s, dark));
            if (s == int(ts::Style::Comment))
                formats_[s].setFontItalic(true);
        }
    }

protected:
    void highlightBlock(const QString& text) override
    {
        // Each line resumes the lexer from the state saved at the end of the line above, so a
        // construct spanning lines (a block comment, a template string) continues; the first line
        // has no previous block and starts from a default state.
        ts::LexState state;
        const QTextBlock previous = currentBlock().previous();
        if (previous.isValid()) {
            if (const auto* data = static_cast<const LineState*>(previous.userData()))
                state = data->state;
        }
        const std::u16string_view line(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
        const auto tokens = ts::lex(line, state);
        const auto styles = ts::classify(line, tokens);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (styles[i] != ts::Style::Plain)
                setFormat(int(tokens[i].start), int(tokens[i].length), formats_[int(styles[i])]);
        }
        // The block state is a summary of the lexer state; when it differs from the last run,
        // QSyntaxHighlighter re-highlights the next line too, which is how an opened comment
        // carries down.
        setCurrentBlockState(state.summary());
        setCurrentBlockUserData(new LineState(std::move(state)));
    }

private:
    // Indexed by the style's integer value, Function being the last style.
    QTextCharFormat formats_[int(ts::Style::Function) + 1];
};

CodeHighlighter::CodeHighlighter(QObject* parent) : QObject(parent) {}

CodeHighlighter::~CodeHighlighter() = default;

void CodeHighlighter::setDocument(QQuickTextDocument* document)
{
    if (document_ == document)
        return;
    document_ = document;
    // The old highlighter is deleted before a new one is attached; with no document, or no text
    // document behind it, none is kept.
    delete highlighter_;
    highlighter_ = nullptr;
    if (document && document->textDocument())
        highlighter_ = new TsSyntaxHighlighter(document->textDocument(), dark_);
    emit documentChanged();
}

void CodeHighlighter::setDarkBackground(bool dark)
{
    if (dark_ == dark)
        return;
    dark_ = dark;
    if (highlighter_) {
        highlighter_->setDark(dark);
        highlighter_->rehighlight();
    }
    emit darkBackgroundChanged();
}

QColor CodeHighlighter::color(int style, bool dark)
{
    // Built on the design colours: accent for keywords, success for strings, amber for numbers,
    // the muted text colour for comments, error for regular expressions; two more hues for
    // types and calls, at the same contrast (at least 4.5:1 on the code box and on the surface).
    switch (ts::Style(style)) {
    case ts::Style::Keyword: return dark ? QColor(0xA5B4FC) : QColor(0x3730A3);
    case ts::Style::String:
    case ts::Style::Template: return dark ? QColor(0x86EFAC) : QColor(0x14532D);
    case ts::Style::Number: return dark ? QColor(0xFBBF24) : QColor(0x92400E);
    case ts::Style::Comment: return dark ? QColor(0xA1A1AA) : QColor(0x4B5563);
    case ts::Style::Regex: return dark ? QColor(0xFCA5A5) : QColor(0xB91C1C);
    case ts::Style::Type: return dark ? QColor(0x67E8F9) : QColor(0x0E7490);
    case ts::Style::Function: return dark ? QColor(0xF9A8D4) : QColor(0x9D174D);
    case ts::Style::Plain: break;
    }
    return {};
}

} // namespace quorvel
