// The update dialog's state and the install attempt, against a fake package server on loopback,
// with the app folder, the temporary folder and the end of the process passed in.
#include "fakeserver.h"
#include "update/nativeinstaller.h"
#include "update/powershell.h"
#include "ui/update/updatedialogmodel.h"
#include "ziptestutil.h"

#include "testfiles.h"
#include "versions.h"

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace quorvel;

// Tests the update dialog's model through whole update attempts, run against a local fake package
// server, plus the pure step-row and label helpers. Each attempt test builds a Rig: a throwaway
// root holding an app folder with an "old" executable, a temporary folder, a server and a session.
// The session is wired to a recording installer and an exit function that only stores the code. An
// offer routes a package and hands the session its version, URL and digest. attempt() then starts
// the session and waits until it stops being busy or asks to exit, after which the test reads the
// error text, the row statuses, the snapshot history and the installer's counters. The two
// metatype declarations let QTest data columns carry FakeResponse::Mode and std::string values.
Q_DECLARE_METATYPE(FakeResponse::Mode)
Q_DECLARE_METATYPE(std::string)

namespace {

// The native steps, with the start of the install script recorded instead of run.
class RecordingInstaller : public NativeInstaller {
public:
    // Counts calls to sha256(), so tests can tell whether verification was ever reached.
    int hashes = 0;
    // Counts calls to unpack(); stays 0 when an attempt stops at or before verification.
    int unpacks = 0;
    // The last hand-over the session asked for. It stays empty while no launch has happened, which
    // the tests check to prove the script was never started.
    std::optional<InstallLaunch> launched;
    // What launch() reports back to the session. A test may set a failure here to make the final
    // step fail.
    StepResult launchResult = StepResult::success();
    // Runs inside launch() before the result is returned; the Rig uses it to start its launch
    // clock.
    std::function<void()> onLaunch;

    void sha256(const QString& file, QObject* context, StepCallback done) override
    {
        ++hashes;
        // Delegates to the real step so the digest is still computed. Only the counter is added.
        NativeInstaller::sha256(file, context, std::move(done));
    }
    void unpack(const QString& archive, const QString& folder, QObject* context, StepCallback done) override
    {
        ++unpacks;
        NativeInstaller::unpack(archive, folder, context, std::move(done));
    }
    StepResult launch(const InstallLaunch& l) override
    {
        // Stores the request instead of starting the script, so no process is spawned and the app
        // folder stays untouched.
        launched = l;
        if (onLaunch)
            onLaunch();
        return launchResult;
    }
};

// One copy of the session's visible state, taken on each changed signal, so a test can replay the
// attempt after it ends.
struct Snapshot {
    int step;
    // Empty whenever the session reports no download fraction, for example when the server sent no
    // length.
    std::optional<double> progress;
    bool failed;
    bool busy;
    QString errorText;
};

// Lower-case hex SHA-256 of raw bytes. It is the digest an offer announces unless a test passes
// its own.
std::string sha256Hex(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

// The version every offer below announces, and a package that holds it.
const char kOffered[] = "1.0.2+5";
// Holds an executable with mode 0755, a data file and a version file whose text before the newline
// equals kOffered. Offers of it should therefore pass every package check.
const std::string kPackage = zipBytes({
    ZipEntry::file("quorvel_path", "#!/bin/sh\necho new\n", 0755),
    ZipEntry::file("data/assets/curriculum.json", "[]"),
    ZipEntry::file("quorvel_version.txt", "1.0.2+5\n"),
});

} // namespace

// Every test runs on a fresh session; the TLS certificate is the only state shared across tests.
class SessionTest : public QObject {
    Q_OBJECT

    QTemporaryDir certFolder_;
    // Made in initTestCase and used only for the TLS hand-over test; its files live in
    // certFolder_.
    TestCertificate cert_;

    // One attempt's surroundings: folders, server, session, recorders.
    struct Rig {
        // Owns every file the attempt creates; all of them go when the Rig is destroyed.
        QTemporaryDir root;
        QString appFolder;
        QString tempFolder;
        // Serves the package from loopback; offer() sets its route and reads back its URL.
        FakeServer server;
        UpdateDialogModel session;
        // Checks every change of the dialog's row model for consistency.
        QAbstractItemModelTester rowsTester{session.rowModel(), QAbstractItemModelTester::FailureReportingMode::QtTest};
        // Shared with the session through setInstaller(); the test keeps this pointer to read the
        // counters afterwards.
        std::shared_ptr<RecordingInstaller> installer = std::make_shared<RecordingInstaller>();
        std::vector<Snapshot> history;
        // Set by the session's exit function instead of ending the test process. A value here
        // means the session reached the end after hand-over.
        std::optional<int> exitCode;
        // Started from onLaunch, so elapsed() measures the delay between launch and the exit call.
        QElapsedTimer sinceLaunch;

        // The temporary and app folder names can be chosen so that quoting in the install script
        // can be tested.
        explicit Rig(const TestCertificate& tls = {}, const QString& appName = QStringLiteral("app"),
                     const QString& tempName = QStringLiteral("tmp"))
            : server(tls)
        {
            appFolder = root.filePath(appName);
            tempFolder = root.filePath(tempName);
            QDir().mkpath(appFolder);
            QDir().mkpath(tempFolder);
            QFile exe(QDir(appFolder).filePath(QStringLiteral("quorvel_path")));
            exe.open(QIODevice::WriteOnly);
            exe.write("old");
            exe.close();
            // Must be listening before offer() asks the server for its URL.
            server.listenOn();
            // The app folder is derived from this path. Tests that move the executable path change
            // where the session tries to write.
            session.setExecutablePath(exe.fileName());
            session.setTempFolder(tempFolder);
            session.setInstaller(installer);
            // The lambda captures this, so the Rig must outlive the session's last call to it.
            // Member order guarantees that, because session is destroyed first.
            session.setExitFunction([this](int code) { exitCode = code; });
            installer->onLaunch = [this] { sinceLaunch.start(); };
            // The session is the connection's context, so the slot is dropped together with the
            // session.
            QObject::connect(&session, &UpdateDialogModel::changed, &session, [this] {
                history.push_back({session.stepIndex(), session.downloadProgress(), session.failed(),
                                   session.busy(), session.errorText()});
            });
        }

        void offer(const std::string& package, FakeResponse::Mode mode = FakeResponse::Mode::Normal,
                   int status = 200, std::optional<std::string> digest = {})
        {
            // The route is set before setInfo() so the announced URL already answers when start()
            // runs.
            server.route(QStringLiteral("/update.zip"), {status, QByteArray::fromStdString(package), mode});
            UpdateInfo info;
            info.version = kOffered;
            info.url = server.url(QStringLiteral("/update.zip")).toString().toStdString();
            // By default the announced digest is the package's true digest, so verification passes
            // unless a test passes its own.
            info.sha256 = digest.value_or(sha256Hex(package));
            session.setInfo(info);
        }

        // Runs one attempt until it fails or hands over to the install script.
        bool attempt(int timeoutMs = 15000)
        {
            session.start();
            // After hand-over the session can stay busy, with the install row still running, so
            // the exit code is also a stop condition. Returns false only on timeout, and each test
            // wraps the call in QVERIFY.
            return QTest::qWaitFor([this] { return !session.busy() || exitCode.has_value(); }, timeoutMs);
        }

        QStringList workFolders() const
        {
            // Counts the per-attempt work folders by their name prefix. Tests check this to see
            // whether a work folder was created, kept or made again.
            return QDir(tempFolder).entryList({QStringLiteral("quorvel_path_update*")}, QDir::Dirs);
        }

        // The rows' statuses as the dialog's model gives them (they must agree with rows()).
        std::vector<int> statuses()
        {
            std::vector<int> s;
            StepRowModel* model = session.rowModel();
            const auto rows = session.rows();
            // Returns {-100}, which matches no real status list, so any disagreement between
            // rows() and the model fails the caller's comparison.
            if (std::size_t(model->rowCount()) != rows.size())
                return {-100};
            for (int i = 0; i < model->rowCount(); ++i) {
                const QModelIndex at = model->index(i);
                if (model->data(at, StepRowModel::LabelRole).toString() != rows[std::size_t(i)].label())
                    return {-100};
                s.push_back(model->data(at, StepRowModel::StatusRole).toInt());
            }
            return s;
        }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(certFolder_.isValid());
        // Creates the certificate files in certFolder_. Every later TLS use depends on this
        // succeeding.
        cert_ = TestCertificate::makeTrusted(certFolder_.path());
        QVERIFY(cert_.valid());
    }

    void stepRowsFollowTheStep_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<bool>("downloadHasProgress");
        // Step -1 stands for no step; the row list must then be empty.
        QTest::newRow("no step") << -1 << false << QList<int>{} << false;
        QTest::newRow("downloading") << 0 << false << QList<int>{0, 2, 2, 2} << true;
        QTest::newRow("download failed") << 0 << true << QList<int>{-1, 2, 2, 2} << true;
        QTest::newRow("verifying") << 1 << false << QList<int>{1, 0, 2, 2} << false;
        QTest::newRow("verify failed") << 1 << true << QList<int>{1, -1, 2, 2} << false;
        QTest::newRow("unpacking") << 2 << false << QList<int>{1, 1, 0, 2} << false;
        // Install failed means the three earlier rows share one status and only the last row
        // differs.
        QTest::newRow("install failed") << 3 << true << QList<int>{1, 1, 1, -1} << false;
    }
    void stepRowsFollowTheStep()
    {
        QFETCH(int, step);
        QFETCH(bool, failed);
        QFETCH(QList<int>, statuses);
        QFETCH(bool, downloadHasProgress);
        // -1 becomes std::nullopt, and other values are cast to UpdateStep. Every call here passes
        // a download fraction of 0.5.
        const auto s = step < 0 ? std::nullopt : std::optional<UpdateStep>(static_cast<UpdateStep>(step));
        const auto rows = stepRows(s, failed, 0.5);
        QList<int> got;
        for (const StepRow& r : rows)
            got << r.status;
        QCOMPARE(got, statuses);
        if (rows.empty())
            return;
        // The fraction is attached to the download row even after that row fails. The bar check
        // below is what hides it then.
        QCOMPARE(rows[0].downloadProgress.has_value(), downloadHasProgress);
        for (std::size_t i = 1; i < rows.size(); ++i)
            QVERIFY(!rows[i].downloadProgress);
        // Only the running download row has a bar.
        QCOMPARE(rows[0].showsBar(), step == 0 && !failed);
        for (std::size_t i = 1; i < rows.size(); ++i)
            QVERIFY(!rows[i].showsBar());
    }

    void percentLabel_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("label");
        QTest::newRow("42%") << 0.42 << QStringLiteral("Download  42%");
        // 0.125 is 12.5 percent, which the label rounds up to 13.
        QTest::newRow("half up") << 0.125 << QStringLiteral("Download  13%");
        // 0.1249 is 12.49 percent, which rounds down to 12.
        QTest::newRow("just under a half") << 0.1249 << QStringLiteral("Download  12%");
        QTest::newRow("zero") << 0.0 << QStringLiteral("Download  0%");
        QTest::newRow("done") << 1.0 << QStringLiteral("Download  100%");
    }
    void percentLabel()
    {
        QFETCH(double, progress);
        QFETCH(QString, label);
        QCOMPARE(stepRows(UpdateStep::download, false, progress).front().label(), label);
        // With no fraction, as for a response without a length, the label drops the percentage
        // entirely.
        QCOMPARE(stepRows(UpdateStep::download, false, std::nullopt).front().label(), QStringLiteral("Download"));
    }

    void offeredState()
    {
        Rig rig;
        rig.offer(kPackage);
        // Only the notes are changed; the rest of the offer stays as it was.
        UpdateInfo info = rig.session.info();
        info.notes = "Faster.";
        rig.session.setInfo(info);
        QCOMPARE(rig.session.title(), QStringLiteral("Update available: v1.0.2"));
        QCOMPARE(rig.session.intro(), QStringLiteral("You have v%1. Your progress and saved code are kept.")
                                          .arg(QString::fromStdString(testversion::shown())));
        QCOMPARE(rig.session.notes(), QStringLiteral("Faster."));
        QCOMPARE(rig.session.mainButtonText(), QStringLiteral("Update now"));
        QVERIFY(!rig.session.storeInstall());
        QVERIFY(!rig.session.busy());
        QCOMPARE(rig.session.stepIndex(), -1);
        QVERIFY(rig.session.rows().empty());
        // The version as received, up to the first plus sign.
        info.version = " 1.2.0+7";
        rig.session.setInfo(info);
        QCOMPARE(rig.session.title(), QStringLiteral("Update available: v 1.2.0"));
    }

    void storeCopy_data()
    {
        QTest::addColumn<bool>("hasLink");
        QTest::addColumn<bool>("explorerOnPath");
        QTest::addColumn<bool>("closes");
        QTest::newRow("opens the store link") << true << true << true;
        QTest::newRow("no link: only closes") << false << false << true;
        // The only case where the dialog stays open: a link exists but nothing can be started to
        // open it.
        QTest::newRow("explorer cannot start: stays open") << true << false << false;
    }
    void storeCopy()
    {
        QFETCH(bool, hasLink);
        QFETCH(bool, explorerOnPath);
        QFETCH(bool, closes);
        QTemporaryDir bin;
        const QString record = bin.filePath(QStringLiteral("args"));
        // A fake explorer.exe that writes its argument count and first argument into the record
        // file. The final true argument to write() is expected to make it executable.
        QVERIFY(write(bin.filePath(QStringLiteral("explorer.exe")),
                      "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + QFile::encodeName(record) + "'\n", true));

        UpdateDialogModel session;
        // A path containing "\WindowsApps\" puts the session into store mode.
        session.setExecutablePath(QStringLiteral("C:\\Program Files\\WindowsApps\\Quorvel_1.0\\quorvel_path.exe"));
        UpdateInfo info;
        info.version = "1.0.2";
        if (hasLink)
            info.storeUrl = "ms-windows-store://pdp/?productid=9X";
        session.setInfo(info);
        QVERIFY(session.storeInstall());
        QCOMPARE(session.mainButtonText(), QStringLiteral("Open Microsoft Store"));
        QSignalSpy closed(&session, &UpdateDialogModel::closeRequested);
        {
            // The PATH change lasts only for start(); "/nonexistent" leaves no explorer.exe to
            // find.
            const ScopedPath path(explorerOnPath ? ScopedPath::before(bin.path()) : QByteArray("/nonexistent"));
            session.start();
        }

        QCOMPARE(closed.count(), closes ? 1 : 0);
        QCOMPARE(session.stepIndex(), -1);
        QVERIFY(!session.busy());
        if (explorerOnPath) {
            QTRY_VERIFY(QFile::exists(record));
            // sizeof on the literal counts its terminating zero, hence the minus 1. Waiting for
            // the full size keeps the read below from catching the file half written.
            QTRY_COMPARE(QFile(record).size(), qint64(sizeof("1\nms-windows-store://pdp/?productid=9X\n") - 1));
            QFile args(record);
            QVERIFY(args.open(QIODevice::ReadOnly));
            QCOMPARE(args.readAll(), QByteArray("1\nms-windows-store://pdp/?productid=9X\n"));
        }
        if (!closes)
            QVERIFY(session.failed());
        // Only "\WindowsApps\" counts, case-sensitively.
        session.setExecutablePath(QStringLiteral("C:\\Program Files\\windowsapps\\quorvel_path.exe"));
        QVERIFY(!session.storeInstall());
    }

    // As root, permission bits do not stop a write, so the app "folder" is a regular file here.
    void appFolderNotWritable()
    {
        // The Rig's own executable path is replaced below, so its app folder plays no part in this
        // test.
        Rig rig;
        rig.offer(kPackage);
        const QString notAFolder = rig.root.filePath(QStringLiteral("plain-file"));
        QFile f(notAFolder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The app folder now resolves to a regular file, and no write inside it can succeed.
        rig.session.setExecutablePath(notAFolder + QStringLiteral("/quorvel_path"));
        QVERIFY(rig.attempt());
        QCOMPARE(rig.session.errorText(), QString::fromLatin1(updatetext::kCantWrite));
        QCOMPARE(rig.session.stepIndex(), -1);
        QVERIFY(rig.session.rows().empty());
        QCOMPARE(rig.session.mainButtonText(), QStringLiteral("Try again"));
        // No work folder and no server hit: the write check fails before anything is downloaded.
        QVERIFY(rig.workFolders().isEmpty());
        QCOMPARE(rig.server.hits(QStringLiteral("/update.zip")), 0);
    }

    // The download stops past the size the manifest announced (and a margin); the text says so.
    void downloadPastTheAnnouncedSize()
    {
        Rig rig;
        // 3 << 20 is 3,145,728 bytes, far past the 1000 announced below.
        const std::string package(3 << 20, 'p');
        // Without a length header, the limit can only act as bytes arrive, not up front.
        rig.offer(package, FakeResponse::Mode::NoLength);
        UpdateInfo info = rig.session.info();
        info.size = 1000;
        rig.session.setInfo(info);
        QVERIFY(rig.attempt());
        QCOMPARE(rig.session.errorText(), QString::fromLatin1(updatetext::kTooLarge));
        QVERIFY(!rig.exitCode);
    }

    // The work folder's disk fills up during the download: the learner is told the disk is full,
    // not that the app folder cannot be written. Needs a small file system of its own (root).
    void diskFullWhileDownloading()
    {
        Rig rig;
        const QString small = rig.root.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(small));
        // Mounting needs root. The test is skipped, not failed, when either the user is not root
        // or the mount fails.
        if (::geteuid() != 0
            || QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                           QStringLiteral("size=1m"), QStringLiteral("tmpfs"), small}) != 0)
            QSKIP("a small file system needs root and mount");
        // Unmounts even when a check below fails, so no mount is left behind.
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {small}); });
        rig.session.setTempFolder(small);
        // 3 MiB of data cannot fit on the 1 MiB file system, so the write fails partway through.
        rig.offer(std::string(3 << 20, 'p'));
        QVERIFY(rig.attempt());
        QCOMPARE(rig.session.errorText(), QString::fromLatin1(updatetext::kDiskFull));
        QVERIFY(!rig.exitCode);
    }

    void workFolderCannotBeMade()
    {
        Rig rig;
        rig.offer(kPackage);
        rig.session.setTempFolder(rig.root.filePath(QStringLiteral("app/quorvel_path")));  // a file
        QVERIFY(rig.attempt());
        QCOMPARE(rig.session.errorText(), QString::fromLatin1(updatetext::kNoWorkFolder));
        QCOMPARE(rig.session.stepIndex(), -1);
        // No probe file is left in the app folder.
        QVERIFY(!QFile::exists(rig.appFolder + QStringLiteral("/.update_probe")));
    }

    void downloadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<FakeResponse::Mode>("mode");
        QTest::addColumn<QString>("error");
        QTest::newRow("404") << 404 << FakeResponse::Mode::Normal << QStringLiteral("Download failed (HTTP 404)");
        QTest::newRow("500") << 500 << FakeResponse::Mode::Normal << QStringLiteral("Download failed (HTTP 500)");
        // An empty expected text means the message comes from the network layer and is only
        // checked loosely below.
        QTest::newRow("cut off half-way") << 200 << FakeResponse::Mode::CutOff << QString();
    }
    void downloadFailures()
    {
        QFETCH(int, status);
        QFETCH(FakeResponse::Mode, mode);
        QFETCH(QString, error);
        Rig rig;
        rig.offer(kPackage, mode, status);
        QVERIFY(rig.attempt());
        QVERIFY(rig.session.failed());
        if (!error.isEmpty())
            QCOMPARE(rig.session.errorText(), error);
        else  // the network layer's own description
            QVERIFY(!rig.session.errorText().isEmpty() && !rig.session.errorText().startsWith(QLatin1String("Download failed")));
        QCOMPARE(rig.statuses(), (std::vector<int>{StepStatus::Failed, StepStatus::Waiting, StepStatus::Waiting, StepStatus::Waiting}));
        // A failed download never reaches the digest step.
        QCOMPARE(rig.installer->hashes, 0);
        QCOMPARE(rig.session.mainButtonText(), QStringLiteral("Try again"));
        QVERIFY(!rig.exitCode);
    }

    void downloadProgress_data()
    {
        QTest::addColumn<FakeResponse::Mode>("mode");
        QTest::newRow("with content length") << FakeResponse::Mode::Normal;
        QTest::newRow("no content length") << FakeResponse::Mode::NoLength;
    }
    void downloadProgress()
    {
        QFETCH(FakeResponse::Mode, mode);
        Rig rig;
        // About 3 MiB of executable makes the transfer long enough to report progress more than
        // once.
        const std::string big = zipBytes({ZipEntry::file("quorvel_path", std::string(3 << 20, 'z'), 0755),
                                          ZipEntry::file("quorvel_version.txt", kOffered)});
        rig.offer(big, mode);
        QVERIFY(rig.attempt());
        QVERIFY2(rig.exitCode.has_value(), qPrintable(rig.session.errorText()));
        std::vector<double> seen;
        for (const Snapshot& s : rig.history) {
            // Only snapshots taken during the download step that carry a fraction are collected.
            if (s.step == 0 && s.progress)
                seen.push_back(*s.progress);
        }
        if (mode == FakeResponse::Mode::NoLength) {
            // Without a content length no fraction is ever reported.
            QVERIFY(seen.empty());  // caption without a percentage, indeterminate bar
        } else {
            QVERIFY(!seen.empty());
            QCOMPARE(seen.back(), 1.0);
            // Fractions must never go backwards during one attempt.
            QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        }
    }

    void digestMismatch()
    {
        Rig rig;
        // A digest of the right length that differs from the package's own, so verification fails.
        rig.offer(kPackage, FakeResponse::Mode::Normal, 200, std::string(64, '0'));
        QVERIFY(rig.attempt());
        QCOMPARE(rig.session.errorText(), QString::fromLatin1(updatetext::kChecksum));
        QCOMPARE(rig.statuses(), (std::vector<int>{StepStatus::Done, StepStatus::Failed, StepStatus::Waiting, StepStatus::Waiting}));
        QCOMPARE(rig.installer->unpacks, 0);
        // The failed attempt keeps its work folder, with the downloaded package and no unpacked
        // "new" folder.
        QCOMPARE(rig.workFolders().size(), 1);
        const QDir work(QDir(rig.tempFolder).filePath(rig.workFolders().front()));
        QVERIFY(work.exists(QStringLiteral("update.zip")));
        QVERIFY(!work.exists(QStringLiteral("new")));
    }

    void upperCaseDigestMatches()
    {
        Rig rig;
        const Json manifest = {{"version", "1.0.2"},
                               {"url", "http://127.0.0.1/x.zip"},
                               {"sha256", QByteArray::fromStdString(sha256Hex(kPackage)).toUpper().toStdString()}};
        const auto info = UpdateInfo::fromJson(manifest);
        QVERIFY(info);
        // The digest goes through UpdateInfo::fromJson first. The attempt only succeeds if parsing
        // or the check accepts upper-case hex.
        rig.offer(kPackage, FakeResponse::Mode::Normal, 200, info->sha256);
        QVERIFY(rig.attempt());
        QVERIFY2(rig.exitCode.has_value(), qPrintable(rig.session.errorText()));
    }

    void packageFaults_data()
    {
        QTest::addColumn<std::string>("package");
        // Cases with an empty expected text only require some message other than the missing-app
        // one.
        QTest::addColumn<QString>("error");  // empty: the unpacking's own description
        const QString missingApp = QString::fromLatin1(updatetext::kMissingApp);
        const QString wrongVersion = QString::fromLatin1(updatetext::kWrongVersion);
        const auto app = ZipEntry::file("quorvel_path", "x", 0755);
        QTest::newRow("files in a top folder")
            << zipBytes({ZipEntry::file("quorvel_path-1.0.2/quorvel_path", "x", 0755)}) << missingApp;
        QTest::newRow("app is a folder") << zipBytes({ZipEntry::folder("quorvel_path/")}) << missingApp;
        // Entries that point outside the unpack folder. The checks below confirm nothing was
        // written at either target.
        QTest::newRow("../ entry") << zipBytes({ZipEntry::file("quorvel_path", "x"), ZipEntry::file("../../app/evil", "x")})
                                   << QString();
        QTest::newRow("absolute path") << zipBytes({ZipEntry::file("quorvel_path", "x"), ZipEntry::file("/tmp/qp-evil", "x")})
                                       << QString();
        // offer() announces the true digest of these bytes, so verification passes and the failure
        // comes from unpacking.
        QTest::newRow("not a zip") << std::string("garbage that matches its digest") << QString();
        // An old build announced under a newer number, or a package that does not say what it is.
        QTest::newRow("older package") << zipBytes({app, ZipEntry::file("quorvel_version.txt", "1.0.1+9\n")}) << wrongVersion;
        QTest::newRow("other build") << zipBytes({app, ZipEntry::file("quorvel_version.txt", "1.0.2+4")}) << wrongVersion;
        QTest::newRow("no version file") << zipBytes({app}) << wrongVersion;
        QTest::newRow("version file not a version") << zipBytes({app, ZipEntry::file("quorvel_version.txt", "latest")})
                                                    << wrongVersion;
        QTest::newRow("version file a folder") << zipBytes({app, ZipEntry::folder("quorvel_version.txt/")}) << wrongVersion;
        QTest::newRow("more entries than allowed")
            << zipBytes(std::vector<ZipEntry>(20001, ZipEntry::folder("d/")))
            << QStringLiteral("The update package holds more than 20000 entries, so it was not unpacked.");
    }
    void packageFaults()
    {
        QFETCH(std::string, package);
        QFETCH(QString, error);
        Rig rig;
        rig.offer(package);
        QVERIFY(rig.attempt());
        QVERIFY(rig.session.failed());
        if (!error.isEmpty())
            QCOMPARE(rig.session.errorText(), error);
        else
            QVERIFY(!rig.session.errorText().isEmpty() && rig.session.errorText() != QString::fromLatin1(updatetext::kMissingApp));
        QCOMPARE(rig.statuses(), (std::vector<int>{StepStatus::Done, StepStatus::Done, StepStatus::Failed, StepStatus::Waiting}));
        // No failed package ever reaches hand-over.
        QVERIFY(!rig.installer->launched);
        QVERIFY(!QFile::exists(rig.appFolder + QStringLiteral("/evil")));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/qp-evil")));
    }

    // A whole attempt over TLS, with a single quote in the app folder and the temporary folder.
    void handsOverToTheInstallScript()
    {
        // Passing the certificate makes the server use TLS. The single quotes in both folder names
        // test how paths are quoted for the script.
        Rig rig(cert_, QStringLiteral("O'Brien's app"), QStringLiteral("t'mp"));
        rig.offer(kPackage);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(rig.attempt());
        QVERIFY2(rig.exitCode.has_value(), qPrintable(rig.session.errorText()));
        QCOMPARE(*rig.exitCode, 0);
        QVERIFY(rig.sinceLaunch.elapsed() >= 590);  // the 600 ms wait before the end
        QCOMPARE(rig.statuses(), (std::vector<int>{StepStatus::Done, StepStatus::Done, StepStatus::Done, StepStatus::Running}));

        const QStringList work = rig.workFolders();
        QCOMPARE(work.size(), 1);
        const QString workPath = QDir(rig.tempFolder).filePath(work.front());
        // Dereferenced without a check: exitCode having a value is taken to mean launch() was
        // called.
        const InstallLaunch& l = *rig.installer->launched;
        QCOMPARE(l.script, workPath + QStringLiteral("/install.sh"));
        QCOMPARE(l.src, workPath + QStringLiteral("/new"));
        // Canonical paths are expected, so symlinks in the temporary root do not change what the
        // script is given.
        QCOMPARE(l.dst, QFileInfo(rig.appFolder).canonicalFilePath());
        QCOMPARE(l.exe, QFileInfo(rig.appFolder + QStringLiteral("/quorvel_path")).canonicalFilePath());
        // The script receives this process's id.
        QCOMPARE(l.pid, QCoreApplication::applicationPid());
        QFile script(l.script);
        QVERIFY(script.open(QIODevice::ReadOnly));
        // A default NativeInstaller gives the expected script text. The recording installer must
        // write the same script because it does not override scriptText.
        QCOMPARE(script.readAll(), NativeInstaller().scriptText());
        QFile unpacked(l.src + QStringLiteral("/quorvel_path"));
        QVERIFY(unpacked.open(QIODevice::ReadOnly));
        QCOMPARE(unpacked.readAll(), QByteArray("#!/bin/sh\necho new\n"));
        // The app folder is left to the script.
        QFile exe(l.exe);
        QVERIFY(exe.open(QIODevice::ReadOnly));
        QCOMPARE(exe.readAll(), QByteArray("old"));
        // The probe file is gone from the app folder after a successful attempt.
        QVERIFY(!QFile::exists(rig.appFolder + QStringLiteral("/.update_probe")));
    }

    // A file of the attempt cannot be written: something else already stands where it goes.
    void attemptFilesCannotBeWritten_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("statuses");
        // Step 0 blocks the package download, while step 3 blocks the script write.
        QTest::newRow("the package") << 0 << QStringLiteral("update.zip") << QList<int>{-1, 2, 2, 2};
        QTest::newRow("the script") << 3 << QStringLiteral("install.sh") << QList<int>{1, 1, 1, -1};
    }
    void attemptFilesCannotBeWritten()
    {
        QFETCH(int, step);
        QFETCH(QString, name);
        QFETCH(QList<int>, statuses);
        Rig rig;
        rig.offer(kPackage);
        // Runs on every change. Once the chosen step is running and exactly one work folder
        // exists, a folder is created at the file's name so the session cannot write the file.
        QObject::connect(&rig.session, &UpdateDialogModel::changed, &rig.session, [&] {
            const QStringList work = rig.workFolders();
            if (rig.session.stepIndex() == step && !rig.session.failed() && work.size() == 1)
                QDir(QDir(rig.tempFolder).filePath(work.front())).mkpath(name);
        });
        QVERIFY(rig.attempt());
        QCOMPARE(rig.session.errorText(), QString::fromLatin1(updatetext::kNoWorkFolder));
        const std::vector<int> got = rig.statuses();
        // The helper returns a std::vector, so it is copied into a QList to compare against the
        // data column.
        QCOMPARE(QList<int>(got.begin(), got.end()), statuses);
        QVERIFY(!rig.exitCode);
    }

    // The Windows steps through a stand-in powershell.exe: the digest it prints is trimmed and
    // compared in lower case, and a failing command's trimmed error output is the message.
    void powerShellSteps_data()
    {
        QTest::addColumn<QByteArray>("expand");
        QTest::addColumn<QString>("error");
        QTest::newRow("Expand-Archive fails") << QByteArray("printf '\\r\\n  Expand-Archive : boom \\r\\n' >&2; exit 1")
                                              << QStringLiteral("Expand-Archive : boom");
        QTest::newRow("Expand-Archive unpacks nothing") << QByteArray("exit 0")
                                                        << QString::fromLatin1(updatetext::kMissingApp);
        // An empty expand column makes the hash command fail instead, so unpacking is never
        // reached.
        QTest::newRow("Get-FileHash fails") << QByteArray() << QStringLiteral("Get-FileHash : no such file");
    }
    void powerShellSteps()
    {
        QFETCH(QByteArray, expand);
        QFETCH(QString, error);
        Rig rig;
        rig.offer(kPackage);
        const QByteArray digest = QByteArray::fromStdString(sha256Hex(kPackage)).toUpper();
        const QByteArray hash = expand.isEmpty() ? QByteArray("echo 'Get-FileHash : no such file' >&2; exit 1")
                                                 : "printf '\\r\\n%s  \\r\\n' " + digest;
        QTemporaryDir bin;
        QVERIFY(write(bin.filePath(QStringLiteral("powershell.exe")),
                      "#!/bin/sh\ncase \"$3\" in\n(*Get-FileHash*) " + hash + ";;\n(*Expand-Archive*) " + expand
                          + ";;\nesac\n",
                      true));
        // Replaces the recording installer, so rig.installer's counters are not used here.
        rig.session.setInstaller(std::make_shared<PowerShellInstaller>());
        bool settled = false;
        {
            // PATH is restored as soon as the attempt settles, before the checks run.
            const ScopedPath path(ScopedPath::before(bin.path()));
            settled = rig.attempt();
        }
        QVERIFY(settled);
        QCOMPARE(rig.session.errorText(), error);
        // Step 1 is the hash, and step 2 is the unpacking.
        const int failedStep = expand.isEmpty() ? 1 : 2;
        QCOMPARE(rig.session.stepIndex(), failedStep);
        QCOMPARE(rig.statuses()[failedStep], int(StepStatus::Failed));
    }

    void launchFailureIsShown()
    {
        Rig rig;
        rig.offer(kPackage);
        // onLaunch still runs first, so only the reported result is a failure.
        rig.installer->launchResult = StepResult::failure(QStringLiteral("No such file or directory"));
        QVERIFY(rig.attempt());
        // The launch failure's text becomes the error shown to the user unchanged.
        QCOMPARE(rig.session.errorText(), QStringLiteral("No such file or directory"));
        QCOMPARE(rig.statuses(), (std::vector<int>{StepStatus::Done, StepStatus::Done, StepStatus::Done, StepStatus::Failed}));
        QVERIFY(!rig.exitCode);
    }

    void tryAgainStartsAfresh()
    {
        Rig rig;
        rig.offer(kPackage, FakeResponse::Mode::Normal, 404);
        QVERIFY(rig.attempt());
        QCOMPARE(rig.session.errorText(), QStringLiteral("Download failed (HTTP 404)"));
        // The failed first attempt leaves its work folder behind.
        QCOMPARE(rig.workFolders().size(), 1);

        // Only the route changes; the announced digest already matches this package.
        rig.server.route(QStringLiteral("/update.zip"), {200, QByteArray::fromStdString(kPackage)});
        // Clearing the history lets front() below be the first change of the second attempt.
        rig.history.clear();
        QVERIFY(rig.attempt());
        QVERIFY2(rig.exitCode.has_value(), qPrintable(rig.session.errorText()));
        // The failed step shows as running again, with no error and no buttons.
        QVERIFY(!rig.history.empty());
        QCOMPARE(rig.history.front().step, 0);
        QVERIFY(!rig.history.front().failed);
        QVERIFY(rig.history.front().busy);
        QCOMPARE(rig.server.hits(QStringLiteral("/update.zip")), 2);
        // Each attempt gets its own work folder, so the retry adds a second one next to the first.
        QCOMPARE(rig.workFolders().size(), 2);
    }

    void closingDuringDownloadEndsQuietly()
    {
        Rig rig;
        rig.offer(kPackage);
        rig.session.start();
        // start() switches to the download step at once, before any reply arrives.
        QCOMPARE(rig.session.stepIndex(), 0);
        QVERIFY(rig.session.busy());
        // dismiss() clears busy at once, even though the download is still in flight.
        rig.session.dismiss();
        QVERIFY(!rig.session.busy());
        // The download carries on and the attempt ends before verifying.
        QTRY_COMPARE(rig.server.hits(QStringLiteral("/update.zip")), 1);
        // Gives the finished download time to reach verification, if it wrongly would.
        QTest::qWait(300);
        QCOMPARE(rig.installer->hashes, 0);
        QCOMPARE(rig.session.stepIndex(), -1);
        QVERIFY(!rig.session.failed());
        QVERIFY(!rig.exitCode);
    }

    void closingDuringInstallStillHandsOver()
    {
        Rig rig;
        rig.offer(kPackage);
        // Closes the dialog as soon as the install step begins.
        QObject::connect(&rig.session, &UpdateDialogModel::changed, &rig.session, [&] {
            if (rig.session.stepIndex() == static_cast<int>(UpdateStep::install))
                rig.session.dismiss();
        });
        rig.session.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.exitCode.has_value(), 15000);
        // Even after dismiss(), the hand-over still completes with exit code 0.
        QCOMPARE(*rig.exitCode, 0);
        QVERIFY(rig.installer->launched);
    }

    // The package server takes the request and never answers: the dialog stays busy, the event
    // loop goes on, and the dialog can still be closed.
    void serverThatNeverAnswers()
    {
        Rig rig;
        rig.offer(kPackage, FakeResponse::Mode::Silent);
        int ticks = 0;
        QTimer tick;
        // The timer counts event-loop turns: 20 ticks at 20 ms each prove the loop kept running
        // for about 400 ms while the request hung.
        connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
        tick.start(20);
        rig.session.start();
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 20, 5000);
        QVERIFY(rig.session.busy());
        QCOMPARE(rig.statuses(), (std::vector<int>{StepStatus::Running, StepStatus::Waiting, StepStatus::Waiting, StepStatus::Waiting}));
        // No bytes arrived, so no download fraction is reported.
        QVERIFY(!rig.session.downloadProgress());
        rig.session.dismiss();
        QVERIFY(!rig.session.busy());
        // After dismissal the main button offers a fresh attempt again.
        QCOMPARE(rig.session.mainButtonText(), QStringLiteral("Update now"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(SessionTest)
#include "tst_session.moc"
