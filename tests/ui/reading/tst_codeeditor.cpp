// The code editor's keys on a bare TextArea: sequences of keys with the text, the caret and the
// focus they leave behind, and keys that must go on to the TextArea's own handling.
#include <QInputMethodEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QQuickTextDocument>
#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

// A button, the editor, a button; `keysSeen` counts the keys that reach the TextArea's own key
// handlers (the editor's element did not take them), modifier keys aside.
const char* const kScene = R"(
import QtQuick
import QtQuick.Controls
import QuorvelPath
Column {
    property int keysSeen: 0
    Button { objectName: "before"; text: "Before" }
    TextArea {
        id: area
        objectName: "area"
        width: 300
        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Control && event.key !== Qt.Key_Shift)
                ++parent.keysSeen
        }
    }
    Button { objectName: "after"; text: "After" }
    CodeEditor { objectName: "editor"; textArea: area }
    // The text as typed, kept edit by edit, beside the colours' changes of format.
    DraftEditor { objectName: "draft"; document: area.textDocument }
    CodeHighlighter { document: area.textDocument }
}
)";

// "|" marks the caret in a text, "«" and "»" a selection.
struct Marked {
    // The text with its marks taken out; start and end are offsets into it, equal when only a
    // caret is marked.
    QString text;
    int start = 0;
    int end = 0;
};

// The document's text as a draft holds it: line breaks as "\n", every other character kept.
QString rawText(const QTextDocument* document)
{
    QString text = document->toRawText();
    // toRawText keeps paragraph breaks as U+2029; turning them into "\n" gives the draft's form,
    // while line separators and no-break spaces stay as they are.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// Walks the marked string once, dropping the marks and recording their offsets in the text kept so
// far. Example: "«a\nb»\nc" sets start 0 at the opening mark, end 3 after "a\nb", and leaves the
// text "a\nb\nc".
Marked parse(const QString& marked)
{
    Marked m;
    for (const QChar c : marked) {
        if (c == u'|') {
            // A caret sets both ends to the same offset: "  |a" gives the text "  a" with start
            // and end both 2.
            m.start = m.end = int(m.text.size());
        } else if (c == u'«') {
            m.start = int(m.text.size());
        } else if (c == u'»') {
            m.end = int(m.text.size());
        } else {
            m.text += c;
        }
    }
    return m;
}

} // namespace

class TestCodeEditor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QQmlComponent component(&engine_);
        component.setData(kScene, QUrl());
        // create returns null when the QML fails, and errorString then tells why.
        root_.reset(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(root_, qPrintable(component.errorString()));
        window_.resize(400, 300);
        // The scene goes into the window's content item so that key clicks sent to the window
        // reach whichever item in it has focus.
        root_->setParentItem(window_.contentItem());
        window_.show();
        // Key clicks go through the window, so it must be shown and exposed before any test sends
        // them.
        QVERIFY(QTest::qWaitForWindowExposed(&window_));
        area_ = root_->findChild<QQuickItem*>(QStringLiteral("area"));
        editor_ = root_->findChild<QObject*>(QStringLiteral("editor"));
        QVERIFY(area_ && editor_);
    }

    void init()
    {
        // Each test starts with the TextArea focused, because some rows move focus out to the
        // buttons.
        area_->forceActiveFocus();
        QVERIFY(area_->hasActiveFocus());
    }

    // Keys are written as words: Esc, Tab, Backtab (with Shift), Enter, Left, Shift; anything else
    // is typed as it is.
    void keys_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("focus");

        // Escape arms leaving: the next Tab moves focus to the following item instead of
        // indenting, and Backtab moves it to the preceding one.
        QTest::newRow("Escape, Tab leaves") << "a|" << "Esc Tab" << "a|" << "after";
        QTest::newRow("Escape, Shift+Tab leaves backwards") << "a|" << "Esc Backtab" << "a|" << "before";
        // Tab pads the caret to the next multiple of two columns: from column 0 it inserts two
        // spaces, from column 1 (the "x |" and "a |b" rows) only one.
        QTest::newRow("Tab indents at the caret") << "|a" << "Tab" << "  |a" << "area";
        QTest::newRow("Tab indents the selected lines") << "«a\nb»\nc" << "Tab" << "«  a\n  b»\nc" << "area";
        QTest::newRow("Shift+Tab outdents") << "    a|" << "Backtab" << "  a|" << "area";
        QTest::newRow("Enter carries the indentation") << "  a|" << "Enter" << "  a\n  |" << "area";
        // Between brackets, Enter opens a line one level (two spaces) deeper and moves the closer
        // onto its own line at the original indentation.
        QTest::newRow("Enter after a bracket, one level more") << "  f() {|}" << "Enter"
                                                              << "  f() {\n    |\n  }" << "area";
        QTest::newRow("a closer on a blank line goes back a level") << "f() {\n  |" << "}" << "f() {\n}|" << "area";
        QTest::newRow("among other lines: Enter") << "a\n  b|\nc" << "Enter" << "a\n  b\n  |\nc" << "area";
        QTest::newRow("among other lines: Tab") << "x\n«a\nb»\nc" << "Tab" << "x\n«  a\n  b»\nc" << "area";
        QTest::newRow("among other lines: a closer") << "f() {\n  |\nz" << "}" << "f() {\n}|\nz" << "area";
        QTest::newRow("a typed character clears leaving") << "|" << "Esc x Tab" << "x |" << "area";
        QTest::newRow("another key clears leaving") << "ab|" << "Esc Left Tab" << "a |b" << "area";
        // A lone modifier, or a second Escape, does not clear leaving.
        QTest::newRow("Escape, Shift, Tab still leaves") << "a|" << "Esc Shift Tab" << "a|" << "after";
        QTest::newRow("Escape twice still leaves") << "a|" << "Esc Esc Tab" << "a|" << "after";
        // The capital B is sent with the Shift modifier by the typing loop below.
        QTest::newRow("plain typing goes in at the caret") << "a|c" << "b B" << "abB|c" << "area";
        QTest::newRow("typing replaces a selection") << "«ab»c" << "x" << "x|c" << "area";
    }

    void keys()
    {
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        QFETCH(QString, focus);
        const Marked start = parse(before);
        area_->setProperty("text", start.text);
        // The TextArea's own select method puts the caret or selection where the marks say.
        QMetaObject::invokeMethod(area_, "select", Q_ARG(int, start.start), Q_ARG(int, start.end));

        // Keys are split on single spaces, so a sequence cannot type a space; each word either
        // names a key or is typed character by character.
        for (const QString& key : keys.split(QLatin1Char(' '))) {
            if (key == QLatin1String("Esc"))
                QTest::keyClick(&window_, Qt::Key_Escape);
            else if (key == QLatin1String("Tab"))
                QTest::keyClick(&window_, Qt::Key_Tab);
            else if (key == QLatin1String("Backtab"))
                QTest::keyClick(&window_, Qt::Key_Backtab, Qt::ShiftModifier);
            else if (key == QLatin1String("Enter"))
                QTest::keyClick(&window_, Qt::Key_Return);
            else if (key == QLatin1String("Left"))
                QTest::keyClick(&window_, Qt::Key_Left);
            else if (key == QLatin1String("Shift"))
                QTest::keyClick(&window_, Qt::Key_Shift);
            else
                for (const QChar c : key)
                    QTest::keyClick(&window_, c.toLatin1(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        }

        const Marked expected = parse(after);
        QCOMPARE(area_->property("text").toString(), expected.text);
        // Equal selectionStart and selectionEnd mean a bare caret at that offset.
        QCOMPARE(area_->property("selectionStart").toInt(), expected.start);
        QCOMPARE(area_->property("selectionEnd").toInt(), expected.end);
        QQuickItem* focused = window_.activeFocusItem();
        QVERIFY(focused);
        // Focus is checked by objectName: "area", "before" or "after".
        QCOMPARE(focused->objectName(), focus);
        // After every row tabLeaves must be clear, whether a Tab used it or another key cleared
        // it.
        QVERIFY2(!editor_->property("tabLeaves").toBool(), "leaving is forgotten after the sequence");
    }

    // Escape, then a change of focus: coming back, Tab indents again.
    void focusChangeClearsLeaving()
    {
        area_->setProperty("text", QString());
        // With an empty text, Escape sets tabLeaves; moving focus to "after" and back clears it,
        // so the following Tab indents the empty line to two spaces.
        QTest::keyClick(&window_, Qt::Key_Escape);
        QVERIFY(editor_->property("tabLeaves").toBool());
        root_->findChild<QQuickItem*>(QStringLiteral("after"))->forceActiveFocus();
        area_->forceActiveFocus();
        QVERIFY(!editor_->property("tabLeaves").toBool());
        QTest::keyClick(&window_, Qt::Key_Tab);
        QCOMPARE(area_->property("text").toString(), QStringLiteral("  "));
    }

    // A plain character is taken straight into the text; while an input method composes, and
    // with a modifier, the key goes on to the TextArea.
    void keysThatGoOnToTheTextArea()
    {
        area_->setProperty("text", QString());
        root_->setProperty("keysSeen", 0);
        // A plain character is inserted by the editor itself, so the TextArea's Keys.onPressed
        // never runs and keysSeen stays 0.
        QTest::keyClick(&window_, 'a');
        QCOMPARE(root_->property("keysSeen").toInt(), 0);
        QCOMPARE(area_->property("text").toString(), QStringLiteral("a"));

        // With Control held the key goes on to the TextArea, raising keysSeen to 1.
        QTest::keyClick(&window_, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(root_->property("keysSeen").toInt(), 1);

        // A pre-edit of "k" puts the TextArea into composing; a plain key pressed then goes on to
        // it as well, raising keysSeen to 2.
        QInputMethodEvent composing(QStringLiteral("k"), {});
        QCoreApplication::sendEvent(area_, &composing);
        QVERIFY(area_->property("inputMethodComposing").toBool());
        QTest::keyClick(&window_, 'x');
        QCOMPARE(root_->property("keysSeen").toInt(), 2);
        // An empty commit ends composing, so the tests that follow start without a pre-edit.
        QInputMethodEvent commit;
        commit.setCommitString(QString());
        QCoreApplication::sendEvent(area_, &commit);
    }

    // F8 and Ctrl+Enter ask for the checker; F8 keeps the problem shown, other keys clear it.
    void checkerKeys()
    {
        area_->setProperty("text", QStringLiteral("a"));
        // editor_ is a plain QObject made in QML, so its signals are spied on by their string
        // signatures.
        QSignalSpy problem(editor_, SIGNAL(problemRequested(bool)));
        QSignalSpy check(editor_, SIGNAL(checkRequested()));
        // shownProblem is set to 2 to see which keys keep it: Shift+F8 asks for a problem with
        // false and leaves it at 2, while Ctrl+Return asks for a check, inserts no line and resets
        // it to -1.
        editor_->setProperty("shownProblem", 2);
        QTest::keyClick(&window_, Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(problem.size(), 1);
        QCOMPARE(problem.at(0).at(0).toBool(), false);
        QCOMPARE(editor_->property("shownProblem").toInt(), 2);
        QTest::keyClick(&window_, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(check.size(), 1);
        QCOMPARE(area_->property("text").toString(), QStringLiteral("a"));
        QCOMPARE(editor_->property("shownProblem").toInt(), -1);
    }

    // The draft's text follows any sequence of edits: typed keys, insertions and removals
    // anywhere (line breaks, no-break spaces, pairs of surrogates), long pastes, changes of
    // format only, undo and redo, a new text.
    void draftTextFollowsEveryEdit()
    {
        QObject* draft = root_->findChild<QObject*>(QStringLiteral("draft"));
        QVERIFY(draft);
        // The draft follows the same QTextDocument the TextArea edits; cursor edits made on it
        // directly bypass the editor's key handling.
        QTextDocument* document = area_->property("textDocument").value<QQuickTextDocument*>()->textDocument();
        area_->setProperty("text", QStringLiteral("test('a', () => {\n  expect(1).toBe(1);\n});\n"));
        QCOMPARE(draft->property("text").toString(), rawText(document));

        const QString pieces[] = {
            QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral("  "), QString(QChar::Nbsp),
            QString(QChar::LineSeparator), QStringLiteral("\t}"), QStringLiteral("\U0001F600"),
            QStringLiteral("await page.click();\n"), QString(300, QLatin1Char('y')) + QStringLiteral("\n"),
        };
        // A fixed seed repeats the same 400 steps on every run, so the step and position named in
        // a failure can be reproduced.
        QRandomGenerator random(20261218);
        for (int step = 0; step < 400; ++step) {
            // characterCount includes the closing paragraph separator, so one less is the text's
            // length; at then ranges from 0 to that length inclusive.
            const int length = document->characterCount() - 1;
            const int at = int(random.bounded(length + 1));
            QTextCursor cursor(document);
            const char* what = "";
            // bounded(8) yields 0 to 7: two chances in eight to insert, one each to remove, format
            // or undo/redo, and three to type keys.
            switch (random.bounded(8)) {
            case 0:
            case 1:
                what = "insert";
                cursor.setPosition(at);
                cursor.insertText(pieces[random.bounded(int(std::size(pieces)))]);
                break;
            case 2:
                what = "remove";
                cursor.setPosition(at);
                // Removes 1 to 39 characters, clipped at the end of the text.
                cursor.setPosition(std::min(length, at + int(random.bounded(1, 40))), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                break;
            case 3: {
                what = "format";
                cursor.setPosition(at);
                // A format change on up to 30 characters leaves the text as it was, and the draft
                // must not change either.
                cursor.setPosition(std::min(length, at + 30), QTextCursor::KeepAnchor);
                QTextCharFormat format;
                format.setFontItalic(random.bounded(2) == 0);
                cursor.mergeCharFormat(format);
                break;
            }
            case 4:
                // A nonzero bounded(2) picks undo, zero picks redo.
                what = random.bounded(2) ? "undo" : "redo";
                if (qstrcmp(what, "undo") == 0)
                    document->undo();
                else
                    document->redo();
                break;
            default:
                what = "keys";
                // Collapses the selection to at, then types through the editor, whose handling of
                // Enter and "}" can also change indentation.
                QMetaObject::invokeMethod(area_, "select", Q_ARG(int, at), Q_ARG(int, at));
                QTest::keyClick(&window_, 'a');
                QTest::keyClick(&window_, Qt::Key_Return);
                QTest::keyClick(&window_, '}');
                break;
            }
            // The message names the step, the kind of edit and its position, enough to replay it
            // with the same seed.
            QVERIFY2(draft->property("text").toString() == rawText(document),
                     qPrintable(QStringLiteral("after step %1 (%2 at %3)").arg(step).arg(QLatin1String(what)).arg(at)));
        }
        // A whole new text set through the property must replace the draft's text entirely.
        area_->setProperty("text", QStringLiteral("new"));
        QCOMPARE(draft->property("text").toString(), QStringLiteral("new"));
    }

private:
    // Members are destroyed in reverse order, so root_ and its scene go before window_ and
    // engine_.
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> root_;
    // Non-owning pointers into the scene held by root_.
    QQuickItem* area_ = nullptr;
    QObject* editor_ = nullptr;
};

QTEST_MAIN(TestCodeEditor)
#include "tst_codeeditor.moc"
