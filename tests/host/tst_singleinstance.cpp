// The single-copy rule: a second listener on a name never displaces the first, a name left by a
// copy that was killed is taken over, and the socket's folder is private to the user.
#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// The environment a copy sees, set for the length of a test.
struct Environment {
    QTemporaryDir temp;
    QTemporaryDir cache;
    Environment()
    {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    }
    QString inTemp() const { return temp.path() + QStringLiteral("/quorvel_path-") + QString::number(::getuid()); }
    QString inCache() const { return cache.path() + QStringLiteral("/quorvel_path-") + QString::number(::getuid()); }
};

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 07777;
}

// A socket file that nobody listens on, as a copy that was killed leaves it.
bool leaveSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void aSecondListenerNeverDisplacesTheFirst()
    {
        Environment env;
        auto first = std::make_unique<SingleInstance>(QStringLiteral("k"));
        QCOMPARE(first->listen(), SingleInstance::Listen::Listening);
        QSignalSpy activated(first.get(), &SingleInstance::activated);

        SingleInstance second(QStringLiteral("k"));
        QCOMPARE(second.serverName(), first->serverName());
        QCOMPARE(second.listen(), SingleInstance::Listen::Taken);
        QCOMPARE(second.listen(), SingleInstance::Listen::Taken);
        // The first copy still answers on the name.
        auto handed = QtConcurrent::run([&second] { return second.handOver(5000); });
        QVERIFY(QTest::qWaitFor([&] { return handed.isFinished(); }, 10000));
        QVERIFY(handed.result());
        QCOMPARE(activated.size(), 1);

        // Once it has ended, the next copy answers.
        first.reset();
        QCOMPARE(second.listen(), SingleInstance::Listen::Listening);
    }

    void aSocketLeftByAKilledCopyIsTakenOver()
    {
        Environment env;
        SingleInstance probe(QStringLiteral("k"));
        QVERIFY(!probe.serverName().isEmpty());
        QVERIFY(leaveSocket(probe.serverName()));
        SingleInstance next(QStringLiteral("k"));
        QCOMPARE(next.listen(), SingleInstance::Listen::Listening);
        QSignalSpy activated(&next, &SingleInstance::activated);
        auto handed = QtConcurrent::run([&probe] { return probe.handOver(5000); });
        QVERIFY(QTest::qWaitFor([&] { return handed.isFinished(); }, 10000));
        QVERIFY(handed.result());
    }

    void theSocketFolderIsPrivate()
    {
        Environment env;
        // Made private in the temporary folder when the session has no runtime folder.
        QCOMPARE(SingleInstance::privateFolder(), env.inTemp());
        QCOMPARE(modeOf(env.inTemp()), mode_t(0700));
        QCOMPARE(SingleInstance(QStringLiteral("k")).serverName(), env.inTemp() + QStringLiteral("/quorvel_path-k"));

        // A runtime folder others can enter is not used.
        QTemporaryDir open;
        QVERIFY(QFile::setPermissions(open.path(), QFile::Permissions(0x7777)));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open.path()));
        QCOMPARE(SingleInstance::privateFolder(), env.inTemp());
        QVERIFY(QFile::setPermissions(open.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(SingleInstance::privateFolder(), open.path());
        qunsetenv("XDG_RUNTIME_DIR");
    }

    void aFolderSomeoneElseCouldHavePreparedIsNotUsed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("writable by others") << QStringLiteral("open");
        QTest::newRow("a link to a folder") << QStringLiteral("link");
        QTest::newRow("another user's") << QStringLiteral("owner");
    }
    void aFolderSomeoneElseCouldHavePreparedIsNotUsed()
    {
        QFETCH(QString, kind);
        Environment env;
        QTemporaryDir elsewhere;
        if (kind == QStringLiteral("open")) {
            QVERIFY(QDir().mkdir(env.inTemp()));
            QCOMPARE(::chmod(QFile::encodeName(env.inTemp()).constData(), 0777), 0);
        } else if (kind == QStringLiteral("link")) {
            QVERIFY(QFile::link(elsewhere.path(), env.inTemp()));
        } else {
            if (::getuid() != 0)
                QSKIP("giving a folder to another user needs root");
            QVERIFY(QDir().mkdir(env.inTemp()));
            QCOMPARE(::chown(QFile::encodeName(env.inTemp()).constData(), 65534, 65534), 0);
            QCOMPARE(::chmod(QFile::encodeName(env.inTemp()).constData(), 0700), 0);
        }
        // The cache, which is the user's own, takes its place.
        QCOMPARE(SingleInstance::privateFolder(), env.inCache());
        QCOMPARE(modeOf(env.inCache()), mode_t(0700));
        SingleInstance instance(QStringLiteral("k"));
        QVERIFY(instance.serverName().startsWith(env.inCache()));
        QCOMPARE(instance.listen(), SingleInstance::Listen::Listening);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
