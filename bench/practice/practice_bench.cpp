// A keystroke in a practice task's editor, with 1,000 stored drafts of 2 KB:
// - UI-thread time from the key press to the new text being in the store's memory, typing lines of
//   code into a draft of 300 lines of code, then on one line that only grows, and at the end of a
//   draft that is one unbroken 2 KB line (for comparison: the text engine lays such a line out
//   whole). The card's code check has run once and found problems, so it follows the text: it
//   checks again once typing pauses, never during a key press (counted here);
// - file writes that a burst of 100 keystrokes causes (file replacements counted by inotify),
//   typed back to back and at a fast typist's pace.
// Prints the figures. Exits with 1 when a target is missed: typing code must take under 50 us
// (median) and under 150 us (95th percentile) of UI-thread time per key press, no check may run
// during a key press, and a back-to-back burst must cause at most 5 file writes.
//
// With QP_BENCH_CODE_ONLY set it stops after the first figure (typing code), for counting the
// instructions of those key presses, which vary far less from run to run than their time: run it
// under `valgrind --tool=callgrind '--toggle-collect=QQuickDeliveryAgentPrivate::deliverKeyEvent*'`
// on the display server and divide the instructions collected by the 400 keys.
#include "state/appstate.h"
#include "state/learnerdata.h"
#include "store/prefstore.h"
#include "ui/practice/codechecker.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kDrafts = 1000;
constexpr int kDraftSize = 2048;
constexpr qint64 kDay = 7;
constexpr qint64 kIndex = 1;
constexpr int kDraftLines = 300;
constexpr double kMedianTarget = 50.0;
constexpr double kP95Target = 150.0;

// A stored draft of kDraftSize characters: short lines of test code, or one unbroken line.
QString draftText(bool codeLines)
{
    if (!codeLines)
        return QString(kDraftSize, QLatin1Char('x'));
    const QString line = QStringLiteral("  await expect(page.getByRole('button')).toBeVisible();\n");
    QString text;
    while (text.size() < kDraftSize)
        text += line;
    text.truncate(kDraftSize);
    return text;
}

// The draft typed into: kDraftLines lines of a test file.
QString longDraft()
{
    const QString lines[] = {
        QStringLiteral("test('adds a note', async ({ page }) => {\n"),
        QStringLiteral("  await page.goto('/notes');\n"),
        QStringLiteral("  await page.getByLabel('Note').fill('Call the dentist');\n"),
        // A mistake for the check to underline: the assertion is not awaited.
        QStringLiteral("  expect(page.getByRole('button')).toBeVisible();\n"),
        QStringLiteral("});\n"),
        QStringLiteral("\n"),
    };
    QString text;
    for (int i = 0; i < kDraftLines; ++i)
        text += lines[i % std::size(lines)];
    return text;
}

// What the learner types: lines of test code, each ended with Enter (which carries the
// indentation over), `count` keystrokes in all.
QString typedCode(int count)
{
    const QString lines[] = {
        QStringLiteral("test('adds two numbers', () => {\n"),
        QStringLiteral("expect(sum(2, 3)).toBe(5);\n"),
        QStringLiteral("const page = await browser.newPage();\n"),
        QStringLiteral("await page.getByRole('button', { name: 'Save' }).click();\n"),
        QStringLiteral("});\n"),
    };
    QString text;
    for (int i = 0; text.size() < count; ++i)
        text += lines[i % std::size(lines)];
    text.truncate(count);
    return text;
}

// The same number of keystrokes on one line that only grows.
QString typedLine(int count)
{
    QString text;
    const char* letters = "abcdefghijklmnopqrstuvwxyz ";
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(letters[i % 27]);
    return text;
}

// CPU time of the calling thread in microseconds: what the UI thread itself spends, however
// busy the rest of the machine is.
double threadMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// Counts the times the store's file is replaced or rewritten, from the folder's inotify events.
class WriteCounter {
public:
    explicit WriteCounter(const QString& file)
        : name_(QFileInfo(file).fileName().toStdString()), fd_(inotify_init1(IN_NONBLOCK))
    {
        inotify_add_watch(fd_, QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                          IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~WriteCounter() { ::close(fd_); }

    // The number of writes since the last call.
    int take()
    {
        int count = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return count;
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len && name_ == event->name)
                    ++count;
                p += sizeof(inotify_event) + event->len;
            }
        }
    }

private:
    std::string name_;
    int fd_;
};

bool fail(const char* why)
{
    std::fprintf(stderr, "practice_bench: %s\n", why);
    return false;
}

// A loaded state with 1,000 stored drafts and a task card on screen, its editor focused with the
// cursor at the end of its draft (300 lines of code, or one 2 KB line), its code checked once.
struct Scene {
    QTemporaryDir dir;
    QQmlEngine engine;
    std::unique_ptr<quorvel::AppState> state;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QObject> card;
    quorvel::CodeChecker* checker = nullptr;
    // The checker's results, counted during key presses.
    std::unique_ptr<QSignalSpy> checks;
    int checksDuringKeys = 0;

    bool setUp(const QString& course, bool codeLines)
    {
        state = std::make_unique<quorvel::AppState>();
        state->setCoursePath(course);
        state->setStorePath(dir.filePath(QStringLiteral("preferences.json")));
        QSignalSpy loaded(state.get(), &quorvel::AppState::loadFinished);
        state->load();
        if (!loaded.wait(60000) || !state->hasStore())
            return fail("the state did not load");
        const QString draft = draftText(codeLines);
        for (int i = 0; i < kDrafts; ++i)
            state->saveDraft(1 + i / 2, i % 2, draft);
        const QString typedInto = codeLines ? longDraft() : draft;
        state->saveDraft(kDay, kIndex, typedInto);
        state->data()->store().flush();
        state->select(kDay);

        engine.addImportPath(QStringLiteral(QP_IMPORT_DIR));
        QQmlComponent component(&engine);
        component.setData("import QuorvelPath\nTaskCard { width: 800 }\n", QUrl());
        card.reset(component.createWithInitialProperties({
            {QStringLiteral("appState"), QVariant::fromValue(state.get())},
            {QStringLiteral("day"), QVariant::fromValue(state->day())},
            {QStringLiteral("index"), kIndex},
        }));
        auto* item = qobject_cast<QQuickItem*>(card.get());
        if (!item)
            return fail(qPrintable(component.errorString()));
        window = std::make_unique<QQuickWindow>();
        window->resize(840, 1000);
        item->setParentItem(window->contentItem());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return fail("the window was not shown");
        auto* frame = item->findChild<QQuickItem*>(QStringLiteral("editor"));
        auto* editor = frame ? frame->property("area").value<QQuickItem*>() : nullptr;
        if (!editor)
            return fail("no editor");
        editor->forceActiveFocus();
        QTest::keyClick(window.get(), Qt::Key_End, Qt::ControlModifier);
        if (editor->property("text").toString() != typedInto)
            return fail("the editor does not show the stored draft");
        // "Check my code" once: from then on the checker follows the text, and checks again
        // once typing pauses.
        if (!codeLines)
            return true;
        checker = item->findChild<quorvel::CodeChecker*>();
        if (!checker)
            return fail("no code checker");
        QSignalSpy result(checker, &quorvel::CodeChecker::resultChanged);
        checker->run();
        if (result.isEmpty() && !result.wait(5000))
            return fail("the code check did not run");
        if (checker->problemCount() == 0)
            return fail("the code check found no problem to underline");
        checks = std::make_unique<QSignalSpy>(checker, &quorvel::CodeChecker::resultChanged);
        return true;
    }

    // Whether the checker checked again once typing paused.
    bool checkedAfterPause()
    {
        checks->clear();
        return checks->wait(5000);
    }

    QString stored() const { return state->draft(kDay, kIndex); }

    // One keystroke, typed as a learner types it: the key press is delivered and timed on its own
    // (the UI thread's time from the key to the new text in the store's memory), then the release
    // and whatever the press scheduled (the frame it causes) run untimed. True when the store's
    // memory holds the editor's new text when the press has been handled.
    bool type(QChar c, double* cpuMicros = nullptr, double* wallMicros = nullptr)
    {
        const QString before = stored();
        const bool enter = c == QLatin1Char('\n');
        const int key = enter ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        const QString text = enter ? QStringLiteral("\r") : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QElapsedTimer t;
        t.start();
        const qsizetype checked = checks ? checks->size() : 0;
        const double c0 = threadMicros();
        QCoreApplication::sendEvent(window.get(), &press);
        const bool changed = stored() != before;
        if (cpuMicros)
            *cpuMicros = threadMicros() - c0;
        if (checks && checks->size() != checked)
            ++checksDuringKeys;
        if (wallMicros)
            *wallMicros = double(t.nsecsElapsed()) / 1000.0;
        QCoreApplication::sendEvent(window.get(), &release);
        QCoreApplication::processEvents();
        return changed;
    }

    // Per-keystroke UI-thread CPU time and wall time for typing `text`. False when a keystroke did
    // not reach the store.
    bool measure(const QString& text, std::vector<double>& cpu, std::vector<double>& wall)
    {
        for (QChar c : text) {
            double c1 = 0, w1 = 0;
            if (!type(c, &c1, &w1))
                return fail("a keystroke did not reach the store");
            cpu.push_back(c1);
            wall.push_back(w1);
        }
        return true;
    }

    // File writes caused by 100 keystrokes, `pauseMs` apart.
    int burst(WriteCounter& writes, int pauseMs)
    {
        state->data()->store().flush();
        writes.take();
        for (int i = 0; i < 100; ++i) {
            type(QLatin1Char('k'));
            if (pauseMs)
                QThread::msleep(pauseMs);
        }
        state->data()->store().flush();
        return writes.take();
    }
};

void report(const char* what, const std::vector<double>& cpu, const std::vector<double>& wall)
{
    std::printf("%s (n=%zu)\n", what, cpu.size());
    std::printf("  UI-thread CPU time: median %.0f us, p95 %.0f us, max %.0f us\n", percentile(cpu, 0.5),
                percentile(cpu, 0.95), *std::max_element(cpu.begin(), cpu.end()));
    std::printf("  wall time:          median %.0f us, p95 %.0f us, max %.0f us\n", percentile(wall, 0.5),
                percentile(wall, 0.95), *std::max_element(wall.begin(), wall.end()));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);

    QTemporaryDir dir;
    const QString course = dir.filePath(QStringLiteral("course.json"));
    QProcess gen;
    gen.setStandardOutputFile(course);
    gen.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QP_GEN_COURSE), QStringLiteral("30")});
    gen.waitForFinished(-1);

    std::printf("keystroke in a task editor -> its draft in the store's memory (UI-thread time of the key press);\n"
                "%d stored drafts of %d characters\n", kDrafts, kDraftSize);
    std::vector<double> cpu, wall;
    int backToBack = 0, paced = 0, checksDuringKeys = 0;
    bool checkedAfterPause = false;
    {
        Scene scene;
        if (!scene.setUp(course, true) || !scene.measure(typedCode(400), cpu, wall))
            return 2;
        report("typing lines of code at the end of a draft of 300 lines, its code check following the text", cpu, wall);
        {
            // Enter, the slowest key (a new line, its indentation carried over), on its own.
            const QString typed = typedCode(400);
            std::vector<double> enterCpu, otherCpu;
            for (qsizetype i = 0; i < typed.size(); ++i)
                (typed[i] == QLatin1Char('\n') ? enterCpu : otherCpu).push_back(cpu[std::size_t(i)]);
            std::printf("  UI-thread CPU time of Enter: median %.0f us (n=%zu); of the other keys: median %.0f us, p95 %.0f us\n",
                        percentile(enterCpu, 0.5), enterCpu.size(), percentile(otherCpu, 0.5), percentile(otherCpu, 0.95));
        }
        checksDuringKeys = scene.checksDuringKeys;
        checkedAfterPause = scene.checkedAfterPause();
        std::printf("code checks run during a key press: %d; checked again once typing paused: %s\n",
                    checksDuringKeys, checkedAfterPause ? "yes" : "no");
        if (qEnvironmentVariableIsSet("QP_BENCH_CODE_ONLY"))
            return percentile(cpu, 0.5) < kMedianTarget && percentile(cpu, 0.95) < kP95Target && checksDuringKeys == 0 ? 0 : 1;
        std::vector<double> lineCpu, lineWall;
        if (!scene.measure(typedLine(200), lineCpu, lineWall))
            return 2;
        report("then typing on at the end of one line that grows to 200 characters", lineCpu, lineWall);
        WriteCounter writes(scene.state->data()->store().filePath());
        backToBack = scene.burst(writes, 0);
        paced = scene.burst(writes, 30);
        std::printf("store file: %lld bytes\n", QFileInfo(scene.state->data()->store().filePath()).size());
    }
    {
        Scene scene;
        std::vector<double> longCpu, longWall;
        if (!scene.setUp(course, false) || !scene.measure(typedLine(200), longCpu, longWall))
            return 2;
        report("typing at the end of a draft that is one unbroken 2 KB line (the text engine lays out the whole line again)",
               longCpu, longWall);
    }
    std::printf("burst of 100 keystrokes back to back: %d file writes\n", backToBack);
    std::printf("burst of 100 keystrokes 30 ms apart: %d file writes\n", paced);

    const bool ok = percentile(cpu, 0.5) < kMedianTarget && percentile(cpu, 0.95) < kP95Target && backToBack <= 5
                    && checksDuringKeys == 0 && checkedAfterPause;
    std::printf("%s\n", ok ? "targets met"
                           : "TARGETS MISSED (typing code: median under 50 us and p95 under 150 us, no code check "
                             "during a key press and one after typing pauses; at most 5 writes for the back-to-back burst)");
    return ok ? 0 : 1;
}
