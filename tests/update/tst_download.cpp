// The package download on its own, against the fake server on loopback: the file holds exactly
// the body however it arrives, progress ends at the body's size, and every failure (status,
// cut-off body, a disk that refuses the bytes, the download dropped half-way) ends once and
// cleanly.
#include "fakeserver.h"
#include "update/download.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

using namespace quorvel;

// Registering the metatype lets FakeResponse::Mode travel in QTest data columns.
Q_DECLARE_METATYPE(FakeResponse::Mode)

namespace {

// The fixed seed 11 gives the same bytes on every run. size / 4 + 1 words always cover size bytes;
// for example, size 5 gets 2 words (8 bytes), of which the QByteArray copies only the first 5.
QByteArray randomBytes(qsizetype size)
{
    std::vector<quint32> words(static_cast<std::size_t>(size / 4 + 1));
    QRandomGenerator(11).fillRange(words.data(), static_cast<qsizetype>(words.size()));
    return QByteArray(reinterpret_cast<const char*>(words.data()), size);
}

// Collects what one download leaves behind. outcome and received keep their defaults, NetworkError
// and -1, when finished() never came within the wait.
struct Run {
    PackageDownload::Outcome outcome = PackageDownload::Outcome::NetworkError;
    qint64 received = -1;
    int finishedCount = 0;
    // Holds every progress(received, total) pair in the order emitted, later checked for order,
    // for its last value and for its announced total.
    std::vector<std::pair<qint64, qint64>> progress;
};

// Runs one PackageDownload on a local event loop with a 20-second cap. The job lives on this stack
// frame and is destroyed when the function returns.
Run download(const QUrl& url, const QString& path, qint64 limit = PackageDownload::kDefaultLimit)
{
    Run run;
    PackageDownload job;
    job.setLimit(limit);
    QObject::connect(&job, &PackageDownload::progress, &job,
                     [&](qint64 received, qint64 total) { run.progress.emplace_back(received, total); });
    // finished() is counted rather than just awaited, so a second emission shows up as
    // finishedCount 2.
    QObject::connect(&job, &PackageDownload::finished, &job, [&] { ++run.finishedCount; });
    QEventLoop loop;  // QTest::qWaitFor() sleeps between its looks, which slows the transfer
    QObject::connect(&job, &PackageDownload::finished, &loop, &QEventLoop::quit);
    // The timer also quits the loop, so a download that never finishes returns with finishedCount
    // 0 instead of hanging the test.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    job.start(url, path);
    loop.exec();
    if (run.finishedCount == 0)
        return run;
    QTest::qWait(50);  // a second finished() would come from the event loop
    run.outcome = job.outcome();
    run.received = job.received();
    return run;
}

} // namespace

// One temporary folder and one FakeServer serve every test in this class; each test routes the
// paths it needs on that shared server.
class DownloadTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    FakeServer server_;

private slots:
    // If the folder or the listening socket can't be set up, every later test would fail, so this
    // stops them here.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(server_.listenOn());
    }

    // Bodies around and well past what the download holds in memory at once, so that the file
    // catches up with the network many times over.
    void wholeBodyInTheFile_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<FakeResponse::Mode>("mode");
        QTest::newRow("empty") << qsizetype(0) << FakeResponse::Mode::Normal;
        QTest::newRow("one byte") << qsizetype(1) << FakeResponse::Mode::Normal;
        QTest::newRow("one read buffer") << qsizetype(PackageDownload::kReadBufferSize) << FakeResponse::Mode::Normal;
        // 24 << 20 is 25,165,824 bytes; the extra 4097 keeps the size off any power-of-two
        // boundary.
        QTest::newRow("24 MB and a bit") << qsizetype((24 << 20) + 4097) << FakeResponse::Mode::Normal;
        QTest::newRow("24 MB, no length") << qsizetype((24 << 20) + 4097) << FakeResponse::Mode::NoLength;
        // 300,007 bytes sent with chunked transfer coding, so no Content-Length is announced.
        QTest::newRow("chunked") << qsizetype(300007) << FakeResponse::Mode::Chunked;
    }
    void wholeBodyInTheFile()
    {
        QFETCH(qsizetype, size);
        QFETCH(FakeResponse::Mode, mode);
        const QByteArray body = randomBytes(size);
        server_.route(QStringLiteral("/p.zip"), {200, body, mode});
        const QString path = dir_.filePath(QStringLiteral("whole.zip"));
        {
            // A 3 MB file already sits at the target, so a shorter body, down to zero bytes, must
            // leave a file of exactly the body's size.
            QFile stale(path);  // replaced, not appended to
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write(QByteArray(3 << 20, 'x'));
        }
        const Run run = download(server_.url(QStringLiteral("/p.zip")), path);
        QCOMPARE(run.finishedCount, 1);
        QCOMPARE(run.outcome, PackageDownload::Outcome::Done);
        QCOMPARE(run.received, qint64(size));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == body);
        // An empty body may emit no progress at all, so the last-value check runs only when size >
        // 0.
        if (size > 0) {
            QVERIFY(!run.progress.empty());
            QCOMPARE(run.progress.back().first, qint64(size));
        }
        // The announced total equals the size only in Normal mode. With NoLength and Chunked it
        // stays -1 throughout; for example, 300,007 bytes chunked report (n, -1) every time.
        const qint64 total = mode == FakeResponse::Mode::Normal ? qint64(size) : -1;
        for (const auto& [received, announced] : run.progress)
            QCOMPARE(announced, total);
        // Pairs sort by received first, so this checks that received never goes down.
        QVERIFY(std::is_sorted(run.progress.begin(), run.progress.end()));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<FakeResponse::Mode>("mode");
        QTest::addColumn<QString>("target");
        QTest::addColumn<PackageDownload::Outcome>("outcome");
        const QString file = QStringLiteral("failed.zip");
        // Each row pairs a way to fail with the Outcome it must map to. The /dev/full row is added
        // only on systems where that device exists.
        QTest::newRow("404") << 404 << FakeResponse::Mode::Normal << file << PackageDownload::Outcome::HttpStatus;
        QTest::newRow("cut off half-way") << 200 << FakeResponse::Mode::CutOff << file
                                          << PackageDownload::Outcome::NetworkError;
        QTest::newRow("folder missing") << 200 << FakeResponse::Mode::Normal << QStringLiteral("none/failed.zip")
                                        << PackageDownload::Outcome::FileError;
        // Every write fails there: the disk is full.
        if (QFile::exists(QStringLiteral("/dev/full")))
            QTest::newRow("disk full") << 200 << FakeResponse::Mode::Normal << QStringLiteral("/dev/full")
                                       << PackageDownload::Outcome::DiskFull;
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(FakeResponse::Mode, mode);
        QFETCH(QString, target);
        QFETCH(PackageDownload::Outcome, outcome);
        server_.route(QStringLiteral("/f.zip"), {status, randomBytes(8 << 20), mode});
        // An absolute target such as /dev/full is used as it stands. A relative one lands in the
        // test folder, where none/ is never created, giving FileError.
        const QString path = target.startsWith(QLatin1Char('/')) ? target : dir_.filePath(target);
        const Run run = download(server_.url(QStringLiteral("/f.zip")), path);
        QCOMPARE(run.finishedCount, 1);
        QCOMPARE(run.outcome, outcome);
        // An HTTP error status or a file that can't be opened must leave received at 0, with no
        // body bytes counted.
        if (outcome == PackageDownload::Outcome::HttpStatus || outcome == PackageDownload::Outcome::FileError)
            QCOMPARE(run.received, qint64(0));
        // Every failure must close the connection, which the server sees as its open count
        // returning to 0.
        QTRY_COMPARE(server_.openConnections(), 0);
    }

    // A body longer than the limit is abandoned: at once when its length is announced, else
    // once the bytes pass the limit; nothing near the whole body is written.
    void overTheLimit_data()
    {
        QTest::addColumn<FakeResponse::Mode>("mode");
        QTest::newRow("announced") << FakeResponse::Mode::Normal;
        QTest::newRow("no length") << FakeResponse::Mode::NoLength;
    }
    void overTheLimit()
    {
        QFETCH(FakeResponse::Mode, mode);
        // An 8 MB body meets a 1 MB limit: whether or not the length is announced, received and
        // the file both stay at or under 1,048,576 bytes.
        server_.route(QStringLiteral("/big.zip"), {200, randomBytes(8 << 20), mode});
        const QString path = dir_.filePath(QStringLiteral("big.zip"));
        const Run run = download(server_.url(QStringLiteral("/big.zip")), path, 1 << 20);
        QCOMPARE(run.finishedCount, 1);
        QCOMPARE(run.outcome, PackageDownload::Outcome::TooLarge);
        QVERIFY(run.received <= 1 << 20);
        QVERIFY(QFileInfo(path).size() <= 1 << 20);
        QTRY_COMPARE(server_.openConnections(), 0);

        // Exactly the limit is still whole.
        server_.route(QStringLiteral("/fits.zip"), {200, randomBytes(1 << 20), mode});
        // A body of exactly 1 << 20 bytes under a 1 << 20 limit ends Done, so the limit is
        // inclusive.
        QCOMPARE(download(server_.url(QStringLiteral("/fits.zip")), path, 1 << 20).outcome, PackageDownload::Outcome::Done);
    }

    // The limit for a manifest's announced size, and for none.
    void limits()
    {
        // No announced size gives kDefaultLimit. An announced size is padded by kLimitMargin, so
        // 1000 gives 1000 + kLimitMargin. The result is capped at the default, so four times
        // kDefaultLimit gives kDefaultLimit.
        QCOMPARE(downloadLimit(std::nullopt), PackageDownload::kDefaultLimit);
        QCOMPARE(downloadLimit(1000), 1000 + PackageDownload::kLimitMargin);
        QCOMPARE(downloadLimit(PackageDownload::kDefaultLimit * 4), PackageDownload::kDefaultLimit);
    }

    // A redirect is followed on the same scheme and host only: "localhost" names the same
    // server as 127.0.0.1 but is another host.
    // Answers that are not what they should be end as a network failure, with nothing taken
    // past them; an interim answer before the real one does not count.
    void malformedAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<PackageDownload::Outcome>("outcome");
        QTest::addColumn<qint64>("received");
        using O = PackageDownload::Outcome;
        // Each answer is sent byte for byte. received is how many body bytes must be counted
        // before the failure.
        QTest::newRow("not http") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << O::NetworkError << qint64(0);
        QTest::newRow("no status") << QByteArray("HTTP/1.1 OK\r\n\r\nbody") << O::NetworkError << qint64(0);
        QTest::newRow("header without a colon") << QByteArray("HTTP/1.1 200 OK\r\nbad\r\n\r\nbody") << O::NetworkError
                                                << qint64(0);
        QTest::newRow("length not a number") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4x\r\n\r\nbody")
                                             << O::NetworkError << qint64(0);
        QTest::newRow("two lengths") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 5\r\n\r\nbody")
                                     << O::NetworkError << qint64(0);
        QTest::newRow("negative length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\nbody")
                                         << O::NetworkError << qint64(0);
        QTest::newRow("unknown coding") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nbody")
                                        << O::NetworkError << qint64(0);
        // The first chunk, 4 then "body" and its line end, is good, so 4 bytes count before "zz"
        // fails as a size.
        QTest::newRow("chunk size not hex")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbody\r\nzz\r\n") << O::NetworkError
            << qint64(4);
        // The 4 body bytes count, then "XX" standing where the chunk's line end belongs fails the
        // answer.
        QTest::newRow("chunk without its line end")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbodyXX\r\n0\r\n\r\n")
            << O::NetworkError << qint64(4);
        // The chunk announces 8 bytes, but only 4 arrive before the connection closes.
        QTest::newRow("chunked, cut off") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\nbody")
                                          << O::NetworkError << qint64(4);
        // 100,000 header bytes come with no blank line, so the head never ends and no body byte is
        // counted.
        QTest::newRow("head never ends") << "HTTP/1.1 200 OK\r\nX: " + QByteArray(100000, 'x') << O::NetworkError
                                         << qint64(0);
        QTest::newRow("closed before any answer") << QByteArray() << O::NetworkError << qint64(0);
        // The 100 Continue head is skipped, and the 200 that follows is read as the answer.
        QTest::newRow("interim answer first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody") << O::Done
            << qint64(4);
        // A lower-case header name is accepted. With Content-Length 4, only "body" is taken and
        // "MORE" is ignored.
        QTest::newRow("bytes past the length")
            << QByteArray("HTTP/1.1 200 OK\r\ncontent-length: 4\r\n\r\nbodyMORE") << O::Done << qint64(4);
        // Lines ended by a bare line feed are accepted.
        QTest::newRow("bare line feeds") << QByteArray("HTTP/1.0 200 OK\nContent-Length: 4\n\nbody") << O::Done << qint64(4);
    }
    void malformedAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(PackageDownload::Outcome, outcome);
        QFETCH(qint64, received);
        server_.route(QStringLiteral("/raw.zip"), {200, answer, FakeResponse::Mode::Raw});
        const QString path = dir_.filePath(QStringLiteral("raw.zip"));
        const Run run = download(server_.url(QStringLiteral("/raw.zip")), path);
        QCOMPARE(run.finishedCount, 1);
        QCOMPARE(run.outcome, outcome);
        QCOMPARE(run.received, received);
        // On Done the file size equals received, so nothing past the answer reached the disk.
        if (outcome == PackageDownload::Outcome::Done)
            QCOMPARE(QFileInfo(path).size(), received);
    }

    void redirects_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<PackageDownload::Outcome>("outcome");
        QTest::newRow("same host") << QStringLiteral("127.0.0.1") << PackageDownload::Outcome::Done;
        QTest::newRow("another host") << QStringLiteral("localhost") << PackageDownload::Outcome::Redirected;
    }
    void redirects()
    {
        QFETCH(QString, host);
        QFETCH(PackageDownload::Outcome, outcome);
        const QByteArray body = randomBytes(4096);
        // A path per host keeps the two rows' hit counts apart. The 302 on /r.zip points there on
        // the same port with only the host changed.
        const QString moves = QStringLiteral("/moved-%1.zip").arg(host);
        server_.route(moves, {200, body});
        QUrl target = server_.url(moves);
        target.setHost(host);
        FakeResponse moved{302, {}};
        moved.location = target.toEncoded();
        server_.route(QStringLiteral("/r.zip"), moved);
        const QString path = dir_.filePath(QStringLiteral("moved.zip"));
        const Run run = download(server_.url(QStringLiteral("/r.zip")), path);
        QCOMPARE(run.outcome, outcome);
        QCOMPARE(server_.hits(moves), outcome == PackageDownload::Outcome::Done ? 1 : 0);
        if (outcome == PackageDownload::Outcome::Done) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == body);
        }
    }

    void redirectLoopEnds()
    {
        // The 302 points at its own path. The server sees the first request plus kMaxRedirects
        // followed redirects before the job ends as NetworkError.
        FakeResponse loop{302, {}};
        loop.location = "/loop.zip";
        server_.route(QStringLiteral("/loop.zip"), loop);
        const Run run = download(server_.url(QStringLiteral("/loop.zip")), dir_.filePath(QStringLiteral("loop.zip")));
        QCOMPARE(run.finishedCount, 1);
        QCOMPARE(run.outcome, PackageDownload::Outcome::NetworkError);
        QCOMPARE(server_.hits(QStringLiteral("/loop.zip")), PackageDownload::kMaxRedirects + 1);
    }

    // Dropped while the body is still coming: no finished(), nothing left running, and the next
    // download to the same file is whole.
    void droppedHalfWay()
    {
        // At 16 MB the first progress comes long before the end. The job is deleted through
        // deleteLater() from inside its own progress handler.
        const QByteArray body = randomBytes(16 << 20);
        server_.route(QStringLiteral("/d.zip"), {200, body});
        const QString path = dir_.filePath(QStringLiteral("dropped.zip"));
        auto* job = new PackageDownload;
        QSignalSpy finished(job, &PackageDownload::finished);
        // dropped stops later progress signals from queuing deleteLater() again.
        bool dropped = false;
        QObject::connect(job, &PackageDownload::progress, job, [&](qint64 received, qint64) {
            if (received > 0 && !dropped) {
                dropped = true;
                job->deleteLater();
            }
        });
        // The QPointer turns null once the job is deleted, which is how the wait below knows the
        // drop has happened.
        QPointer<PackageDownload> alive(job);
        job->start(server_.url(QStringLiteral("/d.zip")), path);
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 20000);
        // Deleting the job mid-transfer must not emit finished().
        QCOMPARE(finished.count(), 0);
        QTRY_COMPARE(server_.openConnections(), 0);
        // The partial file is shorter than the body, and the next download to it must replace it
        // whole.
        QVERIFY(QFile(path).size() < body.size());

        const Run again = download(server_.url(QStringLiteral("/d.zip")), path);
        QCOMPARE(again.outcome, PackageDownload::Outcome::Done);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == body);
    }
};

QTEST_GUILESS_MAIN(DownloadTest)
#include "tst_download.moc"
