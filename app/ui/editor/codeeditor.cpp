/*
 * Filters a TextArea's key presses. eventFilter first tries typePlainly, which inserts plain
 * characters directly, and then handleKey, which runs the codeedit rules and the editor's
 * commands. Either one accepts the key when it acts; any other key goes on to the TextArea.
 * handleKey copies only the lines the selection touches (linesAround). It runs a rule on them with
 * positions relative to lines.base, and apply() shifts the result back into document positions.
 * setTextArea looks up the TextArea's properties and methods once and rewires the owned
 * CaretInView and TextLayoutCache.
 */
#include "ui/editor/codeeditor.h"

#include "core/codeedit.h"
#include "ui/controls/metaproperty.h"
#include "ui/editor/caretinview.h"
#include "ui/editor/textlayoutcache.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <string_view>

namespace quorvel {

namespace {

std::u16string_view viewOf(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

bool isCloser(const QString& text)
{
    return text.size() == 1 && (text.front() == u'}' || text.front() == u')' || text.front() == u']');
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Shift, Ctrl, Alt and the like pressed on their own, on the way to a combination (Shift+Tab,
// Shift+F8): they change nothing.
bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// The lines from the one holding `start` to the one holding `end`, as the indentation rules read
// them (line breaks "\n", no-break spaces as spaces), and the position of the first. The rules
// look no further than the lines they change: a long text is not copied for each key.
struct Lines {
    QString text;
    int base = 0;
};

Lines linesAround(QTextDocument* document, int start, int end)
{
    // findBlock returns an invalid block for a position past the text, such as the document's
    // length; both ends then fall back to the last block.
    QTextBlock first = document->findBlock(start);
    QTextBlock last = document->findBlock(end);
    if (!first.isValid())
        first = document->lastBlock();
    if (!last.isValid())
        last = document->lastBlock();
    QTextCursor cursor(document);
    cursor.setPosition(first.position());
    // The -1 drops the last block's paragraph separator, so the text ends on the last line's final
    // character.
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    Lines lines{cursor.selectedText(), first.position()};
    // Every replacement is one character for one, so an index into lines.text plus base is still a
    // document position.
    for (QChar& c : lines.text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
        else if (c == QChar::Nbsp)
            c = u' ';
    }
    return lines;
}

} // namespace

CodeEditor::CodeEditor(QObject* parent)
    : QObject(parent), caret_(std::make_unique<CaretInView>()), layoutCache_(std::make_unique<TextLayoutCache>())
{
}

CodeEditor::~CodeEditor() = default;

void CodeEditor::setTextArea(QQuickItem* area)
{
    if (area == area_)
        return;
    // Detaches from the previous area: its filter and every connection from it to this object,
    // including the focus handler.
    if (area_) {
        area_->removeEventFilter(this);
        disconnect(area_, nullptr, this, nullptr);
    }
    area_ = area;
    // Cleared first, so an area without a text document leaves document_ null.
    document_ = nullptr;
    if (area_) {
        readOnly_ = propertyOf(area_, "readOnly");
        selectionStart_ = propertyOf(area_, "selectionStart");
        selectionEnd_ = propertyOf(area_, "selectionEnd");
        overwriteMode_ = propertyOf(area_, "overwriteMode");
        composing_ = propertyOf(area_, "inputMethodComposing");
        cursorPosition_ = propertyOf(area_, "cursorPosition");
        textDocument_ = propertyOf(area_, "textDocument");
        const QMetaObject* meta = area_->metaObject();
        select_ = meta->method(meta->indexOfMethod("select(int,int)"));
        redo_ = meta->method(meta->indexOfMethod("redo()"));
        if (auto* quickDocument = textDocument_.read(area_).value<QQuickTextDocument*>())
            document_ = quickDocument->textDocument();
        area_->installEventFilter(this);
        // Leaving or entering the editor starts afresh: Tab indents again.
        connect(area_, &QQuickItem::activeFocusChanged, this, [this] { setTabLeaves(false); });
    }
    // Called also with a null area, which detaches the caret follower and layout cache.
    caret_->setEditor(area_);
    layoutCache_->setDocument(document_);
    emit textAreaChanged();
}

QQuickItem* CodeEditor::view() const
{
    return caret_->view();
}

void CodeEditor::setView(QQuickItem* view)
{
    if (view == caret_->view())
        return;
    caret_->setView(view);
    emit viewChanged();
}

double CodeEditor::caretMargin() const
{
    return caret_->margin();
}

void CodeEditor::setCaretMargin(double margin)
{
    if (margin == caret_->margin())
        return;
    caret_->setMargin(margin);
    emit caretMarginChanged();
}

void CodeEditor::setTabLeaves(bool leaves)
{
    if (leaves == tabLeaves_)
        return;
    tabLeaves_ = leaves;
    emit tabLeavesChanged();
}

void CodeEditor::setShownProblem(int problem)
{
    if (problem == shownProblem_)
        return;
    shownProblem_ = problem;
    emit shownProblemChanged();
}

QTextDocument* CodeEditor::document() const
{
    return document_;
}

bool CodeEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched != area_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Plain typing is tried first, as most keys are printable characters and it needs no line
    // copying.
    const bool handled = typePlainly(*key) || handleKey(*key);
    if (handled)
        key->accept();
    return handled;
}

bool CodeEditor::typesPlainly(const QKeyEvent& key, bool closers) const
{
    const QString text = key.text();
    if (text.isEmpty() || !text.front().isPrint() || (!closers && isCloser(text)))
        return false;
    // Only Shift or the keypad may be held: Ctrl+A or Alt+x is not typed here.
    if (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    if (!document_ || readOnly_.read(area_).toBool() || overwriteMode_.read(area_).toBool()
        || composing_.read(area_).toBool())
        return false;
    // Equal ends mean no selection that typing would replace.
    return selectionStart_.read(area_).toInt() == selectionEnd_.read(area_).toInt();
}

bool CodeEditor::typePlainly(const QKeyEvent& key, bool checkCloser)
{
    // By default closers are refused here so they reach handleKey. handleKey calls back with
    // checkCloser false for a closer that changes nothing.
    if (!typesPlainly(key, !checkCloser))
        return false;
    // The TextArea's own cursor stands at the caret and moves on past the character, as when it
    // types it itself; consecutive characters make one undo step.
    QTextCursor cursor(document_);
    cursor.setPosition(cursorPosition_.read(area_).toInt());
    cursor.insertText(key.text());
    // Typing counts as any other key: the next Tab indents again and the shown problem clears.
    setTabLeaves(false);
    setShownProblem(-1);
    return true;
}

bool CodeEditor::handleKey(const QKeyEvent& key)
{
    const int code = key.key();
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    // A modifier pressed alone returns before anything is cleared, so Shift on the way to
    // Shift+Tab keeps tabLeaves set.
    if (isModifier(code))
        return false;
    if (code == Qt::Key_F8) {
        // F8 returns before shownProblem is cleared, so the newly requested problem can be shown.
        emit problemRequested(!(modifiers & Qt::ShiftModifier));
        return true;
    }
    setShownProblem(-1);
    if (isEnter(code) && (modifiers & Qt::ControlModifier)) {
        emit checkRequested();
        return true;
    }
    if (code == Qt::Key_Escape) {
        // Escape returns before the reset below, so only the key right after it sees tabLeaves
        // set.
        setTabLeaves(true);
        return true;
    }
    // Read before the reset. A Tab right after Escape leaves the editor; any other key clears the
    // state.
    const bool leaving = tabLeaves_;
    setTabLeaves(false);
    // Without a document every remaining key goes on to the TextArea.
    if (!document_)
        return false;

    const int a = selectionStart_.read(area_).toInt();
    const int b = selectionEnd_.read(area_).toInt();
    const Lines lines = linesAround(document_, std::max(0, std::min(a, b)), std::max(0, std::max(a, b)));
    const QString& text = lines.text;
    // Relative to the copied lines: a selection 120..135 in lines starting at 100 gives start 20,
    // end 35.
    const auto start = std::size_t(std::max(0, std::min(a, b) - lines.base));
    const auto end = std::size_t(std::max(0, std::max(a, b) - lines.base));
    // Ctrl+Tab and Alt+Tab pass on untouched.
    if (code == Qt::Key_Tab && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        if (leaving)
            leave(true);
        else
            apply(lines.base, codeedit::indent(viewOf(text), start, end));
        return true;
    }
    if (code == Qt::Key_Backtab) {
        if (leaving)
            leave(false);
        else
            apply(lines.base, codeedit::outdent(viewOf(text), start, end));
        return true;
    }
    // Shift+Enter is left to the TextArea.
    if (isEnter(code) && !(modifiers & Qt::ShiftModifier)) {
        apply(lines.base, codeedit::newline(viewOf(text), start, end));
        return true;
    }
    if (isCloser(key.text()) && !(modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        // On a line of indentation only, a closer takes one level off it; elsewhere it is typed
        // as usual.
        const codeedit::Edit edit = codeedit::closer(viewOf(text), start, end, key.text().front().unicode());
        // If typePlainly also declines (a selection, read-only, composing), false hands the closer
        // to the TextArea.
        if (edit.removed == 0 && edit.inserted.empty())
            return typePlainly(key, false);
        apply(lines.base, edit);
        return true;
    }
    // A read-only area gets its own paste handling. An empty clipboard still consumes the key and
    // changes nothing.
    if (key.matches(QKeySequence::Paste) && !readOnly_.read(area_).toBool()) {
        // Pasted lines take the caret line's indentation.
        const QString pasted = QGuiApplication::clipboard()->text();
        if (!pasted.isEmpty())
            apply(lines.base, codeedit::paste(viewOf(text), start, end, viewOf(pasted)));
        return true;
    }
    // Exactly Ctrl: Ctrl+Shift+Y is not redo here.
    if (code == Qt::Key_Y && modifiers == Qt::ControlModifier) {
        // Redo as on other desktops, beside Ctrl+Shift+Z.
        redo_.invoke(area_);
        return true;
    }
    return false;
}

void CodeEditor::apply(int base, const codeedit::Edit& edit)
{
    const int start = base + int(edit.start);
    QTextCursor cursor(document_);
    cursor.beginEditBlock();
    cursor.setPosition(start);
    cursor.setPosition(start + int(edit.removed), QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromUtf16(edit.inserted.data(), qsizetype(edit.inserted.size())));
    cursor.endEditBlock();
    const int selectionStart = base + int(edit.selectionStart);
    const int selectionEnd = base + int(edit.selectionEnd);
    // A collapsed selection is set as the cursor position; otherwise the TextArea's select(start,
    // end) is invoked.
    if (selectionStart == selectionEnd)
        cursorPosition_.write(area_, selectionStart);
    else
        select_.invoke(area_, Q_ARG(int, selectionStart), Q_ARG(int, selectionEnd));
}

void CodeEditor::leave(bool forward)
{
    // With no next item in the focus chain, focus stays in the editor.
    if (QQuickItem* next = area_->nextItemInFocusChain(forward))
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

} // namespace quorvel
