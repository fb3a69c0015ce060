// UI-thread costs of the application state with large data:
// - one saveDraft with 1,000 stored drafts of 2 KB (the file write happens off the UI thread);
// - from toggleDone to the day list of a 1,000-day course rebuilt and drawn.
#include "state/appstate.h"
#include "state/learnerdata.h"
#include "state/datacare.h"
#include "store/prefstore.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFileInfo>

namespace {

// One temporary directory shared by every benchmark, made on first call and removed at exit. A
// generated file is reused by every later run with the same argument.
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Runs the generator script named by QP_GEN_COURSE with the day count, sending its standard output
// into the file. The file is generated only once per count (for example course-1000.json), and the
// call waits without a timeout.
QString generatedCourse(int days)
{
    const QString path = scratch().filePath(QStringLiteral("course-%1.json").arg(days));
    if (!QFile::exists(path)) {
        QProcess gen;
        gen.setStandardOutputFile(path);
        gen.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QP_GEN_COURSE), QString::number(days)});
        gen.waitForFinished(-1);
    }
    return path;
}

// The spy is attached before load() so that a loadFinished emitted during the call is still
// recorded; waiting stops after 60 s at most.
std::unique_ptr<quorvel::AppState> loadedState(int days, const QString& store)
{
    auto state = std::make_unique<quorvel::AppState>();
    state->setCoursePath(generatedCourse(days));
    state->setStorePath(scratch().filePath(store));
    QSignalSpy done(state.get(), &quorvel::AppState::loadFinished);
    state->load();
    done.wait(60000);
    return state;
}

void BM_SaveDraftWith1000Drafts(benchmark::State& bench)
{
    // A 30-day course is enough here: the cost under test grows with the number of stored drafts,
    // not with the course length.
    auto state = loadedState(30, QStringLiteral("drafts.json"));
    const QString twoKb(2048, QLatin1Char('x'));
    // i / 2 and i % 2 give ids 1 to 500 with two slots each, so 500 × 2 = 1,000 drafts of 2,048
    // characters; the flush after the loop keeps their pending writes out of the timed saves.
    for (int i = 0; i < 1000; ++i)
        state->saveDraft(1 + i / 2, i % 2, twoKb);
    state->data()->store().flush();
    QString text = twoKb;
    long n = 0;
    for (auto _ : bench) {
        // n % 2048 walks through every character, so each save carries text that differs from the
        // last one while overwriting the same existing draft.
        text[int(n++ % 2048)] = QLatin1Char('y'); // a keystroke's worth of change
        state->saveDraft(7, 1, text);
    }
    // Writes out whatever the timed saves left pending before the state is destroyed.
    state->data()->store().flush();
}
BENCHMARK(BM_SaveDraftWith1000Drafts)->Unit(benchmark::kMicrosecond);

void BM_ToggleDoneRebuildsDayList(benchmark::State& bench)
{
    const int days = int(bench.range(0));
    auto state = loadedState(days, QStringLiteral("toggle-%1.json").arg(days));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(QP_IMPORT_DIR));
    QQmlComponent component(&engine);
    component.setData("import QuorvelPath\nDayList { width: 340; height: 800 }\n", QUrl());
    QQuickWindow window;
    window.resize(340, 800);
    // appState is passed as an initial property, so the list has its state before the component
    // completes.
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(state.get())}}));
    auto* item = qobject_cast<QQuickItem*>(root.get());
    // A null root means creation failed; the QML error text becomes the skip message.
    if (!item) {
        bench.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    item->setParentItem(window.contentItem());
    window.show();
    // The first grab draws the initial list, so the loop times only the rebuild after each toggle.
    window.grabWindow();
    for (auto _ : bench) {
        // The middle day: 1 + 1000 / 2 = 501 for a 1,000-day course.
        state->toggleDone(1 + days / 2);
        // Work queued as posted events by the toggle runs before the frame is grabbed.
        QCoreApplication::sendPostedEvents();
        window.grabWindow(); // polishes, synchronises and renders one frame
    }
    bench.SetComplexityN(days);
}
BENCHMARK(BM_ToggleDoneRebuildsDayList)->Arg(30)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

// Opening a store file of ~10 MB: 100,000 drafts of 75 characters (the file and its members read
// in time linear in its size), and how the time grows with the number of members.
void BM_OpenStoreWithManyDrafts(benchmark::State& bench)
{
    // Each draft adds about 102 bytes, so 100,000 drafts make about 10 MB; keys take the form
    // quorvel.draft.<1 + i / 10>.<i % 10>, and i = 23 gives quorvel.draft.3.3.
    const int drafts = int(bench.range(0));
    const QString path = scratch().filePath(QStringLiteral("many-%1.json").arg(drafts));
    if (!QFile::exists(path)) {
        std::string text = "{\"quorvel.progress\":\"{\\\"done\\\":[1,2,3]}\"";
        const std::string body(75, 'x');
        for (int i = 0; i < drafts; ++i)
            text += ",\"quorvel.draft." + std::to_string(1 + i / 10) + "." + std::to_string(i % 10) + "\":\"" + body + "\"";
        text += "}";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.data(), qint64(text.size()));
    }
    bench.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    for (auto _ : bench) {
        auto store = quorvel::PrefStore::openNow(path);
        // The read counts as part of opening; DoNotOptimize keeps its result from being discarded.
        benchmark::DoNotOptimize(store->read(QStringLiteral("progress")));
        bench.PauseTiming();
        store.reset(); // closing is not part of opening
        bench.ResumeTiming();
    }
    bench.SetComplexityN(drafts);
}
BENCHMARK(BM_OpenStoreWithManyDrafts)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Checking an export of 100,000 keys (about 7 MB) before it is imported, and how the time grows
// with the number of keys.
void BM_CheckImportWithManyKeys(benchmark::State& bench)
{
    const int keys = int(bench.range(0));
    const QString path = scratch().filePath(QStringLiteral("export-%1.json").arg(keys));
    // The export keeps its keys under "values" without the quorvel. prefix, ten drafts per day as
    // above.
    if (!QFile::exists(path)) {
        std::string text = "{\"format\":\"quorvel-path-progress\",\"formatVersion\":1,\"program\":\"1\",\"exported\":\"x\","
                           "\"values\":{\"progress\":\"{\\\"done\\\":[1,2,3]}\"";
        const std::string body(50, 'x');
        for (int i = 0; i < keys; ++i)
            text += ",\"draft." + std::to_string(1 + i / 10) + "." + std::to_string(i % 10) + "\":\"" + body + "\"";
        text += "}}";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.data(), qint64(text.size()));
    }
    bench.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    quorvel::DataCare care;
    for (auto _ : bench) {
        // A new spy each iteration catches only this check's signal; its first argument is taken
        // as acceptance.
        QSignalSpy checked(&care, &quorvel::DataCare::importChecked);
        care.checkImport(QUrl::fromLocalFile(path));
        checked.wait(600000);
        // An empty spy means no signal arrived within ten minutes.
        if (checked.isEmpty() || !checked.front().front().toBool())
            bench.SkipWithError("the export was not accepted");
    }
    bench.SetComplexityN(keys);
}
BENCHMARK(BM_CheckImportWithManyKeys)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

int main(int argc, char** argv)
{
    // Set before QGuiApplication exists so Qt Quick draws on the CPU and grabWindow times software
    // rendering.
    qputenv("QT_QUICK_BACKEND", "software");
    // The application object must exist before any window, QML engine or signal-spy wait is used.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
