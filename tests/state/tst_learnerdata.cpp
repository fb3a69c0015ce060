// The learner's data over the store: every value written comes back after the store is opened
// again, and sets of values are summarised in the learner's terms.
#include "state/learnerdata.h"
#include "store/prefstore.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using quorvel::LearnerData;

namespace {

// Each case pairs a writer with a check; the test requires the check to fail on an empty store,
// pass right after writing, and pass again after the store is reopened from disk.
struct Case {
    std::function<void(LearnerData&)> write;
    // Whether the reopened data holds what was written.
    std::function<bool(const LearnerData&)> holds;
};

// The write and check lambdas each call this separately, so the review cases pass only if
// answering the same card (day 3, fill kind, the given digest, wrong, at day value 20'000) on a
// fresh deck gives equal JSON every time.
quorvel::ReviewDeck::Answered anAnswer()
{
    return quorvel::ReviewDeck().answered({3, quorvel::CardKind::Fill, "0123456789abcdef"}, false, {20'000});
}

// The map is built once on first call; its keys serve both as row names in the data function and
// as lookup keys in the test, so every row name must match a key exactly, and rows run in the
// map's sorted key order.
const std::map<QString, Case>& cases()
{
    using Place = LearnerData::DayPlace;
    static const std::map<QString, Case> all = {
        {QStringLiteral("progress"),
         {[](LearnerData& d) { d.setProgress(quorvel::Progress().toggled(2).withScore(2, 4).taskToggled(2, 1)); },
          [](const LearnerData& d) {
              // Day 2 is marked done, its best score set to 4, and its task 1 ticked; the check
              // also requires the progress to be readable, since an unreadable value would not be
              // holding what was written.
              const auto p = d.progress();
              return !p.unreadable && p.progress.done().contains(2) && p.progress.best().get(2) == 4
                     && p.progress.tasks().contains(quorvel::Progress::taskKey(2, 1));
          }}},
        {QStringLiteral("selected day"),
         {[](LearnerData& d) { d.setSelectedDay(7); }, [](const LearnerData& d) { return d.selectedDay() == 7; }}},
        {QStringLiteral("task draft"),
         {[](LearnerData& d) { d.setDraft(4, 1, QStringLiteral("await page.goto('/');\n\t\"é\"")); },
          [](const LearnerData& d) {
              // The text mixes quotes, a newline, a tab and a non-ASCII letter; task 0 and the
              // project draft of the same day must stay empty, so keys for different tasks and for
              // projects do not collide.
              return d.draft(4, 1) == QStringLiteral("await page.goto('/');\n\t\"é\"") && d.draft(4, 0).isEmpty()
                     && d.projectDraft(4).isEmpty();
          }}},
        {QStringLiteral("project draft"),
         {[](LearnerData& d) { d.setProjectDraft(4, QStringLiteral("test('cart', async () => {});")); },
          [](const LearnerData& d) {
              // Writing a project draft must not show up as the day's task 0 draft.
              return d.projectDraft(4) == QStringLiteral("test('cart', async () => {});") && d.draft(4, 0).isEmpty();
          }}},
        {QStringLiteral("practice work"),
         {[](LearnerData& d) { d.setWork(5, {{QStringLiteral("ticks"), QJsonArray{0, 2}}}); },
          [](const LearnerData& d) {
              // Only day 5 was written, so day 6's work must stay empty.
              return d.work(5) == QJsonObject{{QStringLiteral("ticks"), QJsonArray{0, 2}}} && d.work(6).isEmpty();
          }}},
        {QStringLiteral("review deck"),
         {[](LearnerData& d) { d.setReviewDeck(anAnswer().deck); },
          [](const LearnerData& d) { return d.reviewDeck().toJson() == anAnswer().deck.toJson(); }}},
        {QStringLiteral("review log"),
         {[](LearnerData& d) { d.setReviewLog(quorvel::ReviewLog({anAnswer().entry})); },
          [](const LearnerData& d) { return d.reviewLog().toJson() == quorvel::ReviewLog({anAnswer().entry}).toJson(); }}},
        {QStringLiteral("review limit"),
         {[](LearnerData& d) { d.setReviewLimit(35); }, [](const LearnerData& d) { return d.reviewLimit() == 35; }}},
        {QStringLiteral("activity"),
         {[](LearnerData& d) { d.setActivity(quorvel::ActivityDays({{20'000}, {20'002}})); },
          [](const LearnerData& d) { return d.activity() == quorvel::ActivityDays({{20'000}, {20'002}}); }}},
        {QStringLiteral("window"),
         {[](LearnerData& d) { d.setWindow({QRect(40, 30, 1200, 800), true}); },
          [](const LearnerData& d) { return d.window() == LearnerData::WindowPlace{QRect(40, 30, 1200, 800), true}; }}},
        {QStringLiteral("zoom"),
         {[](LearnerData& d) { d.setZoom(1.25); }, [](const LearnerData& d) { return d.zoom() == 1.25; }}},
        {QStringLiteral("day places"),
         {[](LearnerData& d) { d.setDayPlaces({{2, Place{1, 0, 340}}, {12, Place{0, 1200, 0}}}); },
          [](const LearnerData& d) {
              // The whole map is compared, so both entries, including their zero fields, must come
              // back exactly as written.
              return d.dayPlaces() == std::map<std::int64_t, Place>{{2, Place{1, 0, 340}}, {12, Place{0, 1200, 0}}};
          }}},
    };
    return all;
}

} // namespace

class TestLearnerData : public QObject {
    Q_OBJECT
private slots:
    // One row per case, named by its key in the case map.
    void eachValueIsReadBackAfterReopening_data()
    {
        QTest::addColumn<QString>("value");
        for (const auto& [name, c] : cases())
            QTest::newRow(qPrintable(name)) << name;
    }
    // Each row writes one value into an empty store, flushes, reopens the same file, and then
    // checks that the value reads back and nothing else was stored.
    void eachValueIsReadBackAfterReopening()
    {
        QFETCH(QString, value);
        const Case& c = cases().at(value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        {
            // The first LearnerData lives in this inner scope so it is gone before the second one
            // opens the same file.
            LearnerData data(LearnerData::openStore(path));
            // Nothing is there before it is written.
            QVERIFY(!c.holds(data));
            c.write(data);
            QVERIFY(c.holds(data));
            // Flushing before the scope ends puts the value on disk, so the reopened store reads
            // it from the file.
            data.store().flush();
        }
        const LearnerData again(LearnerData::openStore(path));
        QVERIFY(c.holds(again));
        // No other value came along with it.
        QCOMPARE(again.store().values().size(), 1u);
    }

    // Garbage is written straight into the store under each raw key, bypassing LearnerData, to
    // show that every accessor falls back to an empty or zero value instead of failing.
    void storedValuesThatCannotBeReadAreAbsent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        {
            auto store = LearnerData::openStore(path);
            // These are the store keys behind the accessors checked below, for example "review"
            // for the deck, "selected" for the selected day and "work.3" for day 3's work.
            for (const char* key : {"progress", "review", "reviewlog", "reviewlimit", "activity", "ui.window", "ui.zoom",
                                    "ui.days", "selected", "work.3"})
                store->write(QString::fromLatin1(key), QStringLiteral("{not json"));
            store->flush();
        }
        const LearnerData data(LearnerData::openStore(path));
        // Progress is the only value that reports the damage; every other accessor simply comes
        // back empty, zero or invalid.
        QVERIFY(data.progress().unreadable);
        QVERIFY(data.reviewDeck().cards().empty());
        QVERIFY(data.reviewLog().entries().empty());
        QVERIFY(!data.reviewLimit());
        QVERIFY(data.activity().days().empty());
        QVERIFY(!data.window().geometry.isValid());
        QVERIFY(!data.zoom());
        QVERIFY(data.dayPlaces().empty());
        QVERIFY(!data.selectedDay());
        QVERIFY(data.work(3).isEmpty());
    }

    void summaries_data()
    {
        QTest::addColumn<LearnerData::Values>("values");
        QTest::addColumn<QString>("summary");
        // Builds a Values list from Latin-1 keys and UTF-8 values, keeping the given order.
        const auto v = [](std::initializer_list<std::pair<const char*, const char*>> pairs) {
            LearnerData::Values out;
            for (const auto& [key, value] : pairs)
                out.emplace_back(QString::fromLatin1(key), QString::fromUtf8(value));
            return out;
        };
        QTest::newRow("nothing") << v({}) << QStringLiteral("0 days done, no drafts");
        // Done holds three days, so "3 days"; tasks holds two keys; the drafts have "a\nb\n" (2
        // lines, as the trailing newline adds none) and "c" (1 line), so 2 drafts with 3 lines;
        // the best scores are not summarised.
        QTest::newRow("progress and task drafts")
            << v({{"progress", R"({"done":[1,2,4],"best":{"1":5},"tasks":["1.0","2.1"]})"},
                  {"draft.1.0", "a\nb\n"},
                  {"draft.2.1", "c"}})
            << QStringLiteral("3 days done, 2 tasks solved, 2 drafts (3 lines)");
        // A project draft counts as a draft: "a" gives 1 line and "x\ny" gives 2, so 3 lines; one
        // done day takes the singular "day", and with no tasks key the tasks part is left out.
        QTest::newRow("a project draft counts")
            << v({{"progress", R"({"done":[1]})"}, {"draft.1.0", "a"}, {"project.1", "x\ny"}})
            << QStringLiteral("1 day done, 2 drafts (3 lines)");
        // Empty and whitespace-only drafts are not counted, leaving only "one", which uses the
        // singular "draft" and "line".
        QTest::newRow("emptied drafts do not")
            << v({{"draft.1.0", ""}, {"project.2", "  \n"}, {"draft.3.0", "one"}})
            << QStringLiteral("0 days done, 1 draft (1 line)");
        // The log is serialised from two identical answers, exactly as the store would hold it,
        // and the summary appends "2 answers" after the drafts part.
        const QString log = QString::fromStdString(quorvel::ReviewLog({anAnswer().entry, anAnswer().entry}).toJson().dump());
        QTest::newRow("answers in the review log")
            << LearnerData::Values{{QStringLiteral("reviewlog"), log}} << QStringLiteral("0 days done, no drafts, 2 answers");
        // A non-number in done makes progress unreadable, which replaces the days part while
        // drafts are still counted.
        QTest::newRow("unreadable progress")
            << v({{"progress", R"({"done":["x"]})"}, {"draft.1.0", "a"}})
            << QStringLiteral("progress unreadable, 1 draft (1 line)");
    }
    void summaries()
    {
        QFETCH(LearnerData::Values, values);
        QFETCH(QString, summary);
        // The summary is computed from raw store values, then turned into text, so both steps are
        // covered together.
        QCOMPARE(LearnerData::describe(LearnerData::summarize(values)), summary);
    }

    // Identical lists give no changes; then one draft is edited, a ui value removed, a work value
    // and an empty draft added, and each change is named in the learner's words.
    void changesAreNamedInTheLearnersTerms()
    {
        const LearnerData::Values older = {{QStringLiteral("progress"), QStringLiteral("{}")},
                                           {QStringLiteral("draft.2.0"), QStringLiteral("a")},
                                           {QStringLiteral("project.3"), QStringLiteral("p")},
                                           {QStringLiteral("ui.zoom"), QStringLiteral("1")}};
        LearnerData::Values newer = older;
        QCOMPARE(LearnerData::changes(older, newer), QStringList());
        // Index 1 is draft.2.0; task index 0 is named "task 1" in the output.
        newer[1].second = QStringLiteral("b");
        // This drops ui.zoom, and a removed ui value shows up as "settings".
        newer.pop_back();
        newer.emplace_back(QStringLiteral("work.4"), QStringLiteral("{}"));
        newer.emplace_back(QStringLiteral("draft.9.0"), QString()); // an empty draft is no change
        QCOMPARE(LearnerData::changes(older, newer),
                 (QStringList{QStringLiteral("the code of day 2, task 1"), QStringLiteral("the answers on day 4"),
                              QStringLiteral("settings")}));
    }

    // An import is refused when its progress is unreadable, whether done holds a non-number or the
    // value is not an object; a draft holding broken JSON is accepted because drafts are plain
    // text.
    void importsWithUnreadableProgressAreRefused()
    {
        QCOMPARE(LearnerData::importProblem({{QStringLiteral("progress"), QStringLiteral(R"({"done":[true]})")}}),
                 QStringLiteral("The file is damaged: its progress cannot be read."));
        QCOMPARE(LearnerData::importProblem({{QStringLiteral("progress"), QStringLiteral("[]")}}),
                 QStringLiteral("The file is damaged: its progress cannot be read."));
        QVERIFY(!LearnerData::importProblem({{QStringLiteral("progress"), QStringLiteral(R"({"done":[1]})")},
                                             {QStringLiteral("draft.1.0"), QStringLiteral("{")}}));
    }
};

QTEST_GUILESS_MAIN(TestLearnerData)
#include "tst_learnerdata.moc"
