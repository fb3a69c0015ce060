// The C++ side of reading and finding code: syntax colour in a text document, the search
// model, inline code markup, and the remembered zoom and places.
#include "ui/shell/appfonts.h"
#include "ui/controls/codehighlighter.h"
#include "ui/controls/inlinemarkup.h"
#include "ui/search/searchmodel.h"
#include "ui/shell/uistate.h"
#include "state/appstate.h"
#include "state/learnerdata.h"
#include "store/prefstore.h"
#include "core/tslexer.h"

#include <QAbstractItemModelTester>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace quorvel;

namespace {

// The foreground colour at a position of a document, as its highlighter formatted it.
QColor colourAt(QTextDocument* doc, int position)
{
    // Finds the block holding the position, converts it to an offset within the block and scans
    // that block layout's format ranges for one covering it; with none it returns an invalid
    // QColor, as for unhighlighted text.
    const QTextBlock block = doc->findBlock(position);
    const int inBlock = position - block.position();
    for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
        // Ranges are half-open: start belongs to them, start + length does not.
        if (inBlock >= r.start && inBlock < r.start + r.length)
            return r.format.foreground().color();
    }
    return {};
}

// Builds an AppState on the build's course with the given store file, loads it and waits up to 10
// s for loadFinished. A failed or timed-out load ends the whole run through qFatal, so callers
// always receive a loaded state.
std::unique_ptr<AppState> loadedState(const QString& storePath)
{
    auto state = std::make_unique<AppState>();
    state->setCoursePath(QStringLiteral(QP_COURSE_FILE));
    state->setStorePath(storePath);
    QSignalSpy done(state.get(), &AppState::loadFinished);
    state->load();
    if (!done.wait(10000) || !state->loaded())
        qFatal("the course does not load");
    return state;
}

} // namespace

class TestReading : public QObject {
    Q_OBJECT
private slots:
    // The icon font goes in under a family of its own: asking for that family gives the program's
    // copy and its glyphs, whatever other copy of the font the system holds.
    void iconFontIsAddedUnderAFamilyOfItsOwn()
    {
        // addFontAs returns the family the font was registered under; for a file that is no font
        // it returns an empty string.
        const QString family = AppFonts::addFontAs(QStringLiteral(QP_FONTS_DIR "/MaterialIcons-Regular.ttf"),
                                                   QStringLiteral("Quorvel Test Icons"));
        QCOMPARE(family, QStringLiteral("Quorvel Test Icons"));
        QFont font(family);
        font.setPixelSize(24);
        // QFontInfo reports the family actually matched, showing that the name resolves to the
        // added copy.
        QCOMPARE(QFontInfo(font).family(), family);
        QVERIFY(QFontMetrics(font).inFontUcs4(0xE5CC)); // chevron_right
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        QCOMPARE(raw.familyName(), family);
        QVERIFY(!raw.fontTable("glyf").isEmpty());

        // A file that is no font is not added.
        QVERIFY(AppFonts::addFontAs(QStringLiteral(QP_COURSE_FILE), QStringLiteral("Nothing")).isEmpty());
    }

    void highlighterColoursTheDocumentLineByLine()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(QP_TEST_DATA "/Highlighted.qml")));
        std::unique_ptr<QObject> edit(component.create());
        QVERIFY2(edit, qPrintable(component.errorString()));
        auto* doc = edit->property("textDocument").value<QQuickTextDocument*>()->textDocument();
        const QString text = doc->toPlainText();
        // Gives the offset of a piece's first occurrence in the text as loaded.
        auto at = [&](const char* piece) { return int(text.indexOf(QString::fromUtf8(piece))); };

        // The true argument picks the dark palette, the one in effect until dark is set to false
        // below.
        QCOMPARE(colourAt(doc, at("const")), CodeHighlighter::color(int(ts::Style::Keyword), true));
        QCOMPARE(colourAt(doc, at("'x'")), CodeHighlighter::color(int(ts::Style::String), true));
        QCOMPARE(colourAt(doc, at("// note")), CodeHighlighter::color(int(ts::Style::Comment), true));
        // The comment opened on line 2 still colours line 3, up to its end.
        QCOMPARE(colourAt(doc, at("two")), CodeHighlighter::color(int(ts::Style::Comment), true));
        QCOMPARE(colourAt(doc, at("await")), CodeHighlighter::color(int(ts::Style::Keyword), true));
        QCOMPARE(colourAt(doc, at("f(1)")), CodeHighlighter::color(int(ts::Style::Function), true));
        QCOMPARE(colourAt(doc, at("1)")), CodeHighlighter::color(int(ts::Style::Number), true));
        // A template over two lines.
        QCOMPARE(colourAt(doc, at("c`")), CodeHighlighter::color(int(ts::Style::Template), true));
        // Plain code such as "a =" carries no format range, so colourAt gives an invalid colour.
        QVERIFY(!colourAt(doc, at("a =")).isValid());

        // Typing a comment opener re-colours the lines after it.
        QTextCursor cursor(doc);
        cursor.setPosition(0);
        // The two inserted characters shift every offset, so "note" is looked up again in the
        // changed text; removing them afterwards makes the offsets from `at` valid again for the
        // palette check.
        cursor.insertText(QStringLiteral("/*"));
        const QString changed = doc->toPlainText();
        QCOMPARE(colourAt(doc, int(changed.indexOf(QStringLiteral("note")))),
                 CodeHighlighter::color(int(ts::Style::Comment), true));
        cursor.setPosition(0);
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();

        // On a light background the light palette, which differs.
        edit->setProperty("dark", false);
        QCOMPARE(colourAt(doc, at("const")), CodeHighlighter::color(int(ts::Style::Keyword), false));
        QVERIFY(CodeHighlighter::color(int(ts::Style::Keyword), false) != CodeHighlighter::color(int(ts::Style::Keyword), true));
    }

    void inlineCodeMarkup()
    {
        InlineMarkup markup;
        const QString text = QStringLiteral("Run `npm i <x>` & wait.");
        QVERIFY(markup.hasCode(text));
        // An unmatched backtick marks no code.
        QVERIFY(!markup.hasCode(QStringLiteral("plain `odd")));
        // The HTML escapes <, > and &, sets the given font and background on the code and drops
        // the backticks, while spoken gives the same text unescaped and without backticks.
        const QString html = markup.html(text, QStringLiteral("monospace"), QColor(0xEEF2FF));
        QVERIFY(html.contains(QStringLiteral("font-family:'monospace'")));
        QVERIFY(html.contains(QStringLiteral("background-color:#eef2ff")));
        QVERIFY(html.contains(QStringLiteral("npm i &lt;x&gt;")));
        QVERIFY(html.contains(QStringLiteral("&amp; wait.")));
        QVERIFY(!html.contains(QLatin1Char('`')));
        QCOMPARE(markup.spoken(text), QStringLiteral("Run npm i <x> & wait."));
    }

    // Code kept whole breaks only at its spaces, whatever the width: never after the "/" of a path.
    void inlineCodeBreaksOnlyAtSpaces()
    {
        InlineMarkup markup;
        QTextDocument doc;
        // The final true asks for code kept whole; the HTML then holds U+2060 word joiners,
        // removed here only to compare the shown text.
        doc.setHtml(markup.html(QStringLiteral("Which address does `await page.goto('/login')` open in the end?"),
                                QStringLiteral("monospace"), QColor(0xEEF2FF), true));
        const QString shown = doc.toPlainText().remove(QChar(0x2060));
        QCOMPARE(shown, QStringLiteral("Which address does await page.goto('/login') open in the end?"));
        const QString plain = doc.toPlainText();
        const int start = int(plain.indexOf(QLatin1String("page")));
        // Offsets are taken in the text with the joiners, because layout positions count them;
        // indexOf("n')") + 2 lands on the closing ")" of the code.
        const int end = int(plain.indexOf(QLatin1String("n')"))) + 2;
        const QFontMetricsF metrics(doc.defaultFont());
        // Widths run from twice to three times the code's width in 3-pixel steps, so the line
        // break falls at many different places around the code.
        const qreal widest = metrics.horizontalAdvance(QStringLiteral("page.goto('/login')")) * 2;
        for (qreal width = widest; width < widest * 3; width += 3) {
            doc.setTextWidth(width);
            // size() forces the layout, so lineForTextPosition finds lines for the new width.
            doc.size();  // laid out now
            QTextLayout* layout = doc.firstBlock().layout();
            QVERIFY(layout->lineForTextPosition(start).isValid());
            // The start and end of the code must lie on the same line at every width.
            QVERIFY2(layout->lineForTextPosition(start).lineNumber() == layout->lineForTextPosition(end).lineNumber(),
                     qPrintable(QStringLiteral("broken at a width of %1").arg(width)));
        }
    }

    void searchModelGroupsByDayAndNamesThePlace()
    {
        QTemporaryDir dir;
        auto state = loadedState(dir.filePath(QStringLiteral("prefs.json")));
        SearchModel model;
        // The tester checks the model's consistency on every change and reports failures through
        // QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy ready(&model, &SearchModel::readyChanged);
        model.setAppState(state.get());
        // The index may already be ready, or become ready with readyChanged within 10 s.
        QVERIFY(model.ready() || ready.wait(10000));

        model.setQuery(QStringLiteral("sharding"));
        QVERIFY(model.count() > 0);
        // total equals count: every hit for this query is listed.
        QCOMPARE(model.total(), model.count());
        QVERIFY(model.data(model.index(0), SearchModel::FirstOfDayRole).toBool());
        qint64 day = -1;
        for (int r = 0; r < model.count(); ++r) {
            const auto row = model.row(r);
            // A new day starts a group; a day never comes back after its group.
            QCOMPARE(row.value(QStringLiteral("firstOfDay")).toBool(), row.value(QStringLiteral("day")).toLongLong() != day);
            day = row.value(QStringLiteral("day")).toLongLong();
            QVERIFY(row.value(QStringLiteral("spoken")).toString().contains(QStringLiteral("shard"), Qt::CaseInsensitive));
            QVERIFY(row.value(QStringLiteral("snippet")).toString().contains(QStringLiteral("<b>")));
        }
        // The best hit of "sharding" is the day about it, and a heading or title of it.
        const auto best = model.row(0);
        QVERIFY(best.value(QStringLiteral("dayTitle")).toString().contains(QStringLiteral("harding")));

        // A query of spaces alone yields no rows.
        model.setQuery(QStringLiteral("   "));
        QCOMPARE(model.count(), 0);
    }

    void zoomAndPlacesAreRememberedAcrossRuns()
    {
        QTemporaryDir dir;
        const QString store = dir.filePath(QStringLiteral("prefs.json"));
        {
            auto state = loadedState(store);
            UiState ui;
            ui.setAppState(state.get());
            QVERIFY(ui.restored());
            QCOMPARE(ui.zoom(), 1.0);
            // Each step pairs an action with the zoom expected after it: 1.0 rises to 1.1 and
            // 1.25, falls back, resets, then bottoms out at 0.8, where a third zoomOut leaves it.
            struct Step { void (UiState::*action)(); double zoom; };
            const Step steps[] = {{&UiState::zoomIn, 1.1}, {&UiState::zoomIn, 1.25}, {&UiState::zoomOut, 1.1},
                                  {&UiState::resetZoom, 1.0}, {&UiState::zoomOut, 0.9}, {&UiState::zoomOut, 0.8},
                                  {&UiState::zoomOut, 0.8}};
            for (const Step& s : steps) {
                (ui.*s.action)();
                QCOMPARE(ui.zoom(), s.zoom);
            }
            // setZoom clamps 7 to 2.0, and zoomIn at the top stays at 2.0.
            ui.setZoom(7);
            QCOMPARE(ui.zoom(), 2.0);
            ui.zoomIn();
            QCOMPARE(ui.zoom(), 2.0);
            ui.setZoom(1.5);
            ui.setTab(4, 1);
            // Stored as 812.4 but read back after a restart as 812.0.
            ui.setScroll(4, 0, 812.4);
            ui.setScroll(4, 1, 95);
            // Tab 7 for index 5 is dropped: tab(5) reads 0 after the restart.
            ui.setTab(5, 7);  // not a tab: ignored
            // Both UiState and the store are flushed so the file holds everything before the state
            // is destroyed at the end of this scope.
            ui.flush();
            state->data()->store().flush();
        }
        auto state = loadedState(store);
        UiState ui;
        ui.setAppState(state.get());
        QCOMPARE(ui.zoom(), 1.5);
        QCOMPARE(ui.tab(4), 1);
        QCOMPARE(ui.scroll(4, 0), 812.0);
        QCOMPARE(ui.scroll(4, 1), 95.0);
        QCOMPARE(ui.tab(5), 0);
        // A scroll never set reads as 0.
        QCOMPARE(ui.scroll(9, 0), 0.0);
        // The learner's own keys are untouched.
        QVERIFY(!state->data()->store().read(QStringLiteral("progress")).has_value()
                || !state->data()->store().read(QStringLiteral("progress"))->contains(QStringLiteral("zoom")));
    }

    void windowGeometryIsRememberedAcrossRuns()
    {
        QTemporaryDir dir;
        const QString store = dir.filePath(QStringLiteral("prefs.json"));
        // This rectangle fits on the 800 x 600 test screen, so a restore can take it as it is.
        const QRect placed(120, 80, 600, 440); // on the test screen (800 x 600)
        {
            auto state = loadedState(store);
            QQuickWindow window;
            window.setGeometry(QRect(10, 10, 1280, 800));
            UiState ui;
            ui.setAppState(state.get());
            ui.setWindow(&window);
            // Nothing stored yet: the window keeps the size it was made with.
            QCOMPARE(window.geometry(), QRect(10, 10, 1280, 800));
            window.setGeometry(placed);
            ui.flush();
            state->data()->store().flush();
        }
        {
            auto state = loadedState(store);
            QQuickWindow window;
            window.setGeometry(QRect(10, 10, 1280, 800));
            UiState ui;
            ui.setAppState(state.get());
            ui.setWindow(&window);
            // The second run restores the geometry saved by the first.
            QCOMPARE(window.geometry(), placed);
        }
        auto state = loadedState(store);
        // A stored place that no screen shows any more is not taken.
        state->data()->store().write(QStringLiteral("ui.window"),
                              QStringLiteral(R"({"x":-90000,"y":-90000,"width":900,"height":640,"maximized":false})"));
        QQuickWindow window;
        window.setGeometry(QRect(10, 10, 1280, 800));
        UiState ui;
        ui.setAppState(state.get());
        ui.setWindow(&window);
        QCOMPARE(window.geometry(), QRect(10, 10, 1280, 800));

        // A size larger than the screen (stored by hand, or imported) is cut to the screen.
        state->data()->store().write(QStringLiteral("ui.window"),
                              QStringLiteral(R"({"x":100,"y":100,"width":30000,"height":30000,"maximized":false})"));
        // This window has no geometry set beforehand, so its size comes from the stored entry
        // alone.
        QQuickWindow big;
        UiState bigUi;
        bigUi.setAppState(state.get());
        bigUi.setWindow(&big);
        const QRect screen = big.screen()->availableGeometry();
        QVERIFY(screen.contains(big.geometry()));
        QCOMPARE(big.geometry().size(), screen.size());
    }
};

QTEST_MAIN(TestReading)
#include "tst_reading.moc"
