// Unpacking the package: what is kept, and every way out of the folder that is refused.
#include "update/nativeinstaller.h"
#include "update/unpack.h"
#include "ziptestutil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace quorvel;

// Registering these types lets the data functions put whole entry lists and limit sets into QTest
// columns, and lets QFETCH take them back out.
Q_DECLARE_METATYPE(std::vector<ZipEntry>)
Q_DECLARE_METATYPE(quorvel::UnpackLimits)

namespace {

// A file that cannot be opened reads as "<missing>", so a QCOMPARE failure shows an absent file
// plainly instead of as empty bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Everything under `root`, relative, except the unpacking folder and the archive.
QStringList outsideEntries(const QString& root)
{
    QStringList found;
    // Hidden and System are included so that dot files, broken links, FIFOs, sockets and devices
    // are listed too. Anything other than the archive, "box" and paths starting with "box/new" is
    // reported, so an empty list means nothing landed beside the unpacking folder.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(root).relativeFilePath(it.next());
        if (rel != QLatin1String("p.zip") && rel != QLatin1String("box") && !rel.startsWith(QLatin1String("box/new")))
            found << rel;
    }
    return found;
}

} // namespace

class UnpackTest : public QObject {
    Q_OBJECT
private slots:
    // One package covers each kind of entry that must survive: an executable, explicit folder
    // entries, backslash separators, a UTF-8 name, a setuid file and a relative link to a sibling.
    void keepsThePackage()
    {
        QTemporaryDir root;
        const QString zip = root.filePath(QStringLiteral("p.zip"));
        QVERIFY(writeZip(zip, {
                                  ZipEntry::file("quorvel_path", "#!/bin/sh\n", 0755),
                                  ZipEntry::folder("data/"),
                                  ZipEntry::file("data/assets/curriculum.json", "[]"),
                                  ZipEntry::file("data\\qml\\QuorvelPath\\qmldir", "module QuorvelPath\n"),
                                  ZipEntry::folder("data/fonts/"),
                                  ZipEntry::file("data/caf\xC3\xA9.txt", "utf-8 name"),
                                  ZipEntry::file("setuid", "x", 04755),
                                  ZipEntry::file("lib/libx.so.1", "lib"),
                                  ZipEntry::symlink("lib/libx.so", "libx.so.1"),
                              }));
        // Neither "box" nor "box/new" exists yet and the reads below succeed, so unpackZip creates
        // missing parents. An empty returned string means success.
        const QString out = root.filePath(QStringLiteral("box/new"));
        QCOMPARE(unpackZip(zip, out), QString());

        QCOMPARE(readAll(out + QStringLiteral("/quorvel_path")), QByteArray("#!/bin/sh\n"));
        QVERIFY(QFileInfo(out + QStringLiteral("/quorvel_path")).isExecutable());
        QCOMPARE(readAll(out + QStringLiteral("/data/assets/curriculum.json")), QByteArray("[]"));
        // A '\' between components counts as a separator, as on Windows.
        QCOMPARE(readAll(out + QStringLiteral("/data/qml/QuorvelPath/qmldir")), QByteArray("module QuorvelPath\n"));
        QVERIFY(QFileInfo(out + QStringLiteral("/data/fonts")).isDir());
        // The name was stored as UTF-8 bytes with the UTF-8 flag set, so it must come back as the
        // same QString through fromUtf8.
        QCOMPARE(readAll(out + QString::fromUtf8("/data/caf\xC3\xA9.txt")), QByteArray("utf-8 name"));
        struct stat st {};
        // stat follows links and reads the file's own mode. The entry was recorded as 04755, and
        // the set-user-ID bit must be dropped while the file itself is kept.
        QCOMPARE(::stat(QFile::encodeName(out + QStringLiteral("/setuid")).constData(), &st), 0);
        QCOMPARE(st.st_mode & S_ISUID, 0u);
        // symLinkTarget gives an absolute path, so the relative target "libx.so.1" must resolve
        // next to the link inside lib. Reading through the link then yields the target's bytes.
        QCOMPARE(QFileInfo(out + QStringLiteral("/lib/libx.so")).symLinkTarget(),
                 QFileInfo(out + QStringLiteral("/lib/libx.so.1")).absoluteFilePath());
        QCOMPARE(readAll(out + QStringLiteral("/lib/libx.so")), QByteArray("lib"));
        QCOMPARE(outsideEntries(root.path()), QStringList());
    }

    // An entry recorded as a FIFO, a device or a socket stops the unpacking with its name, and
    // nothing is left of it.
    void refusesSpecialFiles_data()
    {
        // Each mode keeps 0644 permissions but sets a Unix file type in the higher octal digits,
        // matching the row's name.
        QTest::addColumn<unsigned>("mode");
        QTest::newRow("FIFO") << 0010644u;
        QTest::newRow("character device") << 0020644u;
        QTest::newRow("block device") << 0060644u;
        QTest::newRow("socket") << 0140644u;
    }
    void refusesSpecialFiles()
    {
        QFETCH(unsigned, mode);
        QTemporaryDir root;
        const QString zip = root.filePath(QStringLiteral("p.zip"));
        // The entry is built as a regular file and its mode is then overwritten, so only the type
        // bits differ from an accepted file.
        ZipEntry special = ZipEntry::file("data/special", "");
        special.mode = mode;
        // An accepted file comes before the special one and another comes after it. The whole
        // output folder must be gone afterwards, so earlier entries are removed and later ones are
        // never written.
        QVERIFY(writeZip(zip, {ZipEntry::file("quorvel_path", "app", 0755), special,
                               ZipEntry::file("data/after.txt", "x")}));
        const QString out = root.filePath(QStringLiteral("new"));
        const QString error = unpackZip(zip, out);
        QVERIFY2(error.contains(QLatin1String("\"data/special\" is not a file")), qPrintable(error));
        QVERIFY(!QFileInfo::exists(out));
    }

    void refusesWhatLeavesTheFolder_data()
    {
        // Rows escape by name ("..", with either separator, or an absolute name), by a link's
        // target, or by combining entries. The test function replaces "@ROOT@" with the temporary
        // root's path, which only exists at run time.
        QTest::addColumn<std::vector<ZipEntry>>("entries");
        const auto ok = ZipEntry::file("quorvel_path", "app", 0755);
        QTest::newRow("../ entry") << std::vector<ZipEntry>{ok, ZipEntry::file("../evil", "x")};
        QTest::newRow(".. deeper in") << std::vector<ZipEntry>{ok, ZipEntry::file("data/../../evil", "x")};
        QTest::newRow("..\\ entry") << std::vector<ZipEntry>{ok, ZipEntry::file("..\\evil", "x")};
        QTest::newRow("lone ..") << std::vector<ZipEntry>{ok, ZipEntry::folder("../")};
        QTest::newRow("absolute") << std::vector<ZipEntry>{ok, ZipEntry::file("@ROOT@/evil", "x")};
        QTest::newRow("absolute with \\") << std::vector<ZipEntry>{ok, ZipEntry::file("\\evil", "x")};
        QTest::newRow("link to an absolute path") << std::vector<ZipEntry>{ok, ZipEntry::symlink("l", "@ROOT@")};
        QTest::newRow("link upwards") << std::vector<ZipEntry>{ok, ZipEntry::symlink("l", "../..")};
        QTest::newRow("link up and down") << std::vector<ZipEntry>{ok, ZipEntry::symlink("l", "data/../../x")};
        // Each link alone stays inside, but through "d" (the folder itself) ".." would lead out.
        QTest::newRow("link through a link")
            << std::vector<ZipEntry>{ok, ZipEntry::symlink("d", "."), ZipEntry::symlink("d/up", "../evil")};
        // Here the link "d" points to "sub", which stays inside, yet writing a file through it is
        // still expected to be refused.
        QTest::newRow("write through a link") << std::vector<ZipEntry>{
            ok, ZipEntry::folder("sub/"), ZipEntry::symlink("d", "sub"), ZipEntry::file("d/evil", "x")};
    }
    void refusesWhatLeavesTheFolder()
    {
        QFETCH(std::vector<ZipEntry>, entries);
        QTemporaryDir root;
        // The first "@ROOT@" (six characters) in a name or link target becomes the encoded root
        // path, so "@ROOT@/evil" turns into an absolute name inside the temporary folder.
        for (ZipEntry& e : entries) {
            const auto at = e.name.find("@ROOT@");
            if (at != std::string::npos)
                e.name.replace(at, 6, QFile::encodeName(root.path()).toStdString());
            const auto linkAt = e.content.find("@ROOT@");
            if (linkAt != std::string::npos)
                e.content.replace(linkAt, 6, QFile::encodeName(root.path()).toStdString());
        }
        const QString zip = root.filePath(QStringLiteral("p.zip"));
        QVERIFY(writeZip(zip, entries));
        // Unpacking into box/new puts a one-level escape such as "../evil" or "data/../../evil" at
        // box/evil, which is checked below. A deeper escape lands in the root, which
        // outsideEntries reports.
        const QString error = unpackZip(zip, root.filePath(QStringLiteral("box/new")));
        QVERIFY2(!error.isEmpty(), "unpacking should have been refused");
        QCOMPARE(outsideEntries(root.path()), QStringList());
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("box/evil"))));
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("box/new/sub/evil"))));
    }

    // Beyond a limit the unpacking stops with a clear line, and nothing of it is left behind.
    void limits_data()
    {
        QTest::addColumn<std::vector<ZipEntry>>("entries");
        QTest::addColumn<UnpackLimits>("limits");
        QTest::addColumn<QString>("error");
        const auto ok = ZipEntry::file("quorvel_path", "app", 0755);
        // Folder entries count: quorvel_path, a/, a/b and c make 4 entries against a limit of 3.
        QTest::newRow("one entry too many")
            << std::vector<ZipEntry>{ok, ZipEntry::folder("a/"), ZipEntry::file("a/b", "x"), ZipEntry::file("c", "y")}
            << UnpackLimits{3, qint64(2) << 30, 50}
            << QStringLiteral("The update package holds more than 3 entries, so it was not unpacked.");
        // The 3 bytes of quorvel_path plus the 5000 of big make 5003 unpacked bytes, above 4096,
        // while 2 entries stay far under 20000.
        QTest::newRow("more bytes than allowed")
            << std::vector<ZipEntry>{ok, ZipEntry::file("big", std::string(5000, 'b'))}
            << UnpackLimits{20000, 4096, 50}
            << QStringLiteral("The update package unpacks to more than 4096 bytes, so it was not unpacked.");
        // 8 MiB of zeros deflate to a few KiB: far more than 50 times the package's size.
        QTest::newRow("zip bomb, default limits")
            << std::vector<ZipEntry>{ok, ZipEntry::deflated("zeros", std::string(8 << 20, '\0'))} << UnpackLimits{}
            << QString();
    }
    void limits()
    {
        QFETCH(std::vector<ZipEntry>, entries);
        QFETCH(UnpackLimits, limits);
        QFETCH(QString, error);
        QTemporaryDir root;
        const QString zip = root.filePath(QStringLiteral("p.zip"));
        QVERIFY(writeZip(zip, entries));
        const QString out = root.filePath(QStringLiteral("box/new"));
        const QString got = unpackZip(zip, out, limits);
        // With no fixed message, the expected text is built from the archive's size, which is
        // known only after deflating. For example, a 10000-byte package would give a limit of
        // 500000 bytes.
        if (error.isEmpty()) {
            const qint64 limit = 50 * QFileInfo(zip).size();
            // This shows the ratio limit, not the 2 GiB byte limit, is the one that trips for 8
            // MiB of content.
            QVERIFY(limit < (8 << 20));
            QCOMPARE(got, QStringLiteral("The update package unpacks to more than %1 bytes, so it was not unpacked.").arg(limit));
        } else {
            QCOMPARE(got, error);
        }
        // Whichever limit fired, nothing of the output folder remains, which also lets the next
        // call reuse the same path.
        QVERIFY(!QFileInfo::exists(out));
        // Within the limits the same archive unpacks.
        QCOMPARE(unpackZip(zip, out, UnpackLimits{100, qint64(1) << 30, 100000}), QString());
        QVERIFY(QFileInfo(out + QStringLiteral("/quorvel_path")).isFile());
    }

    void defaultLimits()
    {
        const UnpackLimits limits;
        QCOMPARE(limits.entries, qint64(20000));
        QCOMPARE(limits.bytes, qint64(2) * 1024 * 1024 * 1024);
        QCOMPARE(limits.ratio, qint64(50));
    }

    void brokenArchives_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a zip") << QByteArray("this is not an archive");
        QTest::newRow("empty file") << QByteArray();
        // The archive's first half ends inside the stored content. A 30-byte header, a 12-byte
        // name and 1000 bytes of data make 1042 bytes. With the 58-byte central record and the
        // 22-byte end record the total is 1122, so the 561 kept bytes hold no central directory.
        const std::string good = zipBytes({ZipEntry::file("quorvel_path", std::string(1000, 'a'))});
        QTest::newRow("cut short") << QByteArray::fromStdString(good.substr(0, good.size() / 2));
    }
    void brokenArchives()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir root;
        QFile f(root.filePath(QStringLiteral("p.zip")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // Both a broken file and a path that does not exist must produce an error text.
        QVERIFY(!unpackZip(f.fileName(), root.filePath(QStringLiteral("box/new"))).isEmpty());
        QVERIFY(!unpackZip(root.filePath(QStringLiteral("missing.zip")), root.filePath(QStringLiteral("box/new")))
                     .isEmpty());
    }

    void isContainedPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("contained");
        // Only ".." as a whole component counts as a parent, so "..b" and "c.." are ordinary
        // names. "." is allowed, while an empty or absolute path is not contained, and backslashes
        // split components too.
        QTest::newRow("plain") << QStringLiteral("a/b") << true;
        QTest::newRow("dot") << QStringLiteral("./a") << true;
        QTest::newRow("dots in a name") << QStringLiteral("a/..b/c..") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("absolute") << QStringLiteral("/a") << false;
        QTest::newRow("parent") << QStringLiteral("a/../b") << false;
        QTest::newRow("trailing parent") << QStringLiteral("a/..") << false;
        QTest::newRow("backslash parent") << QStringLiteral("a\\..\\b") << false;
    }
    void isContainedPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, contained);
        QCOMPARE(quorvel::isContainedPath(path.toStdString()), contained);
    }

    void sha256StreamsTheFile()
    {
        QTemporaryDir root;
        QFile f(root.filePath(QStringLiteral("big")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCryptographicHash expected(QCryptographicHash::Sha256);
        const QByteArray block(1000003, 'q');  // not a multiple of the read size
        for (int i = 0; i < 3; ++i) {
            f.write(block);
            expected.addData(block);
        }
        f.close();
        const StepResult r = NativeInstaller::sha256Now(f.fileName());
        QVERIFY(r.ok);
        // toHex gives lowercase hex, so sha256Now must report the digest in that form. A missing
        // file gives ok false.
        QCOMPARE(r.value, QString::fromLatin1(expected.result().toHex()));
        QVERIFY(!NativeInstaller::sha256Now(root.filePath(QStringLiteral("missing"))).ok);
    }
};

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(UnpackTest)
#include "tst_unpack.moc"
