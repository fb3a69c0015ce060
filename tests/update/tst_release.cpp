// tools/release: the package it makes is one the updater accepts, unpacks and installs.
#include "core/json.h"
#include "update/fetch.h"
#include "update/manifest.h"
#include "update/nativeinstaller.h"
#include "update/signature.h"
#include "update/unpack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

#include "testfiles.h"
#include "versions.h"

using namespace quorvel;

namespace {

// The version the fake build below records: newer than this build's, so the program would take it.
const QByteArray kBuilt = QByteArray::fromStdString(testversion::laterPatch(2));

// A build folder with the runtime layout.
void makeBuild(const QString& build)
{
    // The version file holds kBuilt plus a newline. The unpacked package must carry the same
    // bytes.
    write(build + QStringLiteral("/quorvel_version.txt"), kBuilt + "\n");
    // The public key file holds only a newline, so this build records no key. That is why the
    // package tests publish with --unsigned.
    write(build + QStringLiteral("/quorvel_public_key.txt"), "\n");
    write(build + QStringLiteral("/quorvel_path"), "\x7F" "ELF program", true);
    write(build + QStringLiteral("/data/qml/QuorvelPath/qmldir"), "module QuorvelPath\n");
    write(build + QStringLiteral("/data/qml/QuorvelPath/libquorvel_app.so"), "library");
    write(build + QStringLiteral("/data/assets/curriculum.json"), "[]");
    write(build + QStringLiteral("/data/fonts/MaterialIcons-Regular.ttf"), "font");
    write(build + QStringLiteral("/data/typecheck/typecheck.cjs"), "script");
    // The cache file and the static library under app/ must stay out of the package. The unpack
    // checks confirm that neither reaches the unpacked folder.
    write(build + QStringLiteral("/CMakeCache.txt"), "not shipped");
    write(build + QStringLiteral("/app/update/libquorvel_update.a"), "not shipped");
    // These two ship only because makesAnInstallablePackage names them with --include, one as a
    // file and one as a folder.
    write(build + QStringLiteral("/Qt6Core.dll"), "qt core");
    write(build + QStringLiteral("/platforms/qwindows.dll"), "platform plugin");
}

// Runs the release script under python3 with the helper path set in the environment, and waits up
// to 60 seconds. It returns -1 for a start failure, a timeout or a crash, so none of those can
// match the 0 or 1 the tests expect. Standard error is collected only when errors is given.
int runRelease(const QStringList& args, QByteArray* errors = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QP_RELEASE_HELPER"), QStringLiteral(QP_RELEASE_HELPER));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral(QP_RELEASE_TOOL)} + args);
    if (!p.waitForFinished(60000))
        return -1;
    if (errors)
        *errors = p.readAllStandardError();
    // exitCode is meaningful only after a normal exit, which is why a crash maps to -1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class ReleaseTest : public QObject {
    Q_OBJECT
private slots:
    void makesAnInstallablePackage()
    {
        QTemporaryDir root;
        const QString build = root.filePath(QStringLiteral("build"));
        const QString out = root.filePath(QStringLiteral("out"));
        makeBuild(build);
        QByteArray errors;
        // The URL carries the version percent-encoded, while the package file name below uses it
        // raw. The manifest must keep the URL exactly as given.
        const QString url = QStringLiteral("https://updates.example.com/quorvel_path-%1.zip")
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(kBuilt))));
        // The notes include a UTF-8 é, to check that non-ASCII text reaches the manifest intact.
        // --unsigned is required because the build records no public key.
        QCOMPARE(runRelease({build, QStringLiteral("--url"), url,
                             QStringLiteral("--notes"), QString::fromUtf8("Caf\xC3\xA9 lessons."),
                             QStringLiteral("--store-url"), QStringLiteral("ms-windows-store://pdp/?productid=9X"),
                             QStringLiteral("--include"), QStringLiteral("Qt6Core.dll"),
                             QStringLiteral("--include"), QStringLiteral("platforms"), QStringLiteral("--out"), out,
                             QStringLiteral("--unsigned")},
                            &errors),
                 0);
        const QString package = out + QStringLiteral("/quorvel_path-%1.zip").arg(QString::fromLatin1(kBuilt));
        // If the package is missing, the tool's standard error is printed.
        QVERIFY2(QFileInfo(package).isFile(), errors.constData());

        const QByteArray manifest = read(out + QStringLiteral("/version.json"));
        const Json json = parseJsonText(manifest.toStdString());
        // The manifest's first key must be version.
        QCOMPARE(json.begin().key(), std::string("version"));
        // The updater's own manifest parser must accept the file the tool wrote.
        const auto info = UpdateInfo::fromJson(json);
        QVERIFY(info);
        QCOMPARE(info->version, kBuilt.toStdString());
        QCOMPARE(info->url, url.toStdString());
        QCOMPARE(info->notes, std::string("Caf\xC3\xA9 lessons."));
        QCOMPARE(info->storeUrl, std::optional<std::string>("ms-windows-store://pdp/?productid=9X"));
        // The manifest's sha256 must equal the digest the installer computes now over the written
        // package, and its size must equal the file's byte count. A download is thus checked
        // against the exact file produced.
        const StepResult digest = NativeInstaller::sha256Now(package);
        QVERIFY(digest.ok);
        QCOMPARE(QString::fromStdString(info->sha256), digest.value);
        QCOMPARE(info->size, std::optional<std::int64_t>(QFileInfo(package).size()));

        // The updater's own unpacking finds the program at the top, executable, and the data.
        const QString unpacked = root.filePath(QStringLiteral("new"));
        // An empty string from unpackZip means unpacking found no error.
        QCOMPARE(unpackZip(package, unpacked), QString());
        QVERIFY(QFileInfo(unpacked + QStringLiteral("/quorvel_path")).isExecutable());
        QCOMPARE(read(unpacked + QStringLiteral("/data/qml/QuorvelPath/qmldir")), QByteArray("module QuorvelPath\n"));
        QCOMPARE(read(unpacked + QStringLiteral("/data/assets/curriculum.json")), QByteArray("[]"));
        QCOMPARE(read(unpacked + QStringLiteral("/data/fonts/MaterialIcons-Regular.ttf")), QByteArray("font"));
        QCOMPARE(read(unpacked + QStringLiteral("/data/typecheck/typecheck.cjs")), QByteArray("script"));
        QCOMPARE(read(unpacked + QStringLiteral("/Qt6Core.dll")), QByteArray("qt core"));
        QCOMPARE(read(unpacked + QStringLiteral("/platforms/qwindows.dll")), QByteArray("platform plugin"));
        // The README must name the version and say how to start the program from its own folder.
        const QByteArray readme = read(unpacked + QStringLiteral("/README.txt"));
        QVERIFY2(readme.contains("Quorvel Path " + kBuilt) && readme.contains("./quorvel_path"), readme.constData());
        QVERIFY(!QFile::exists(unpacked + QStringLiteral("/CMakeCache.txt")));
        // The package says which version it holds.
        QCOMPARE(read(unpacked + QStringLiteral("/quorvel_version.txt")), kBuilt + "\n");
        // Without --key nothing is signed.
        QVERIFY(!QFile::exists(out + QStringLiteral("/version.json.sig")));
        // Nothing from the build's app/ folder is packaged.
        QVERIFY(!QFile::exists(unpacked + QStringLiteral("/app")));

        // The executable is the archive's first entry (bytes 30.. of the first local header).
        const QByteArray zip = read(package);
        // A zip local file header stores the name length as a 16-bit little-endian value at
        // offsets 26 and 27, with the name starting at offset 30. The first entry's name can
        // therefore be read without unzipping.
        QVERIFY(zip.startsWith("PK\x03\x04"));
        const int nameLength = static_cast<unsigned char>(zip[26]) | (static_cast<unsigned char>(zip[27]) << 8);
        QCOMPARE(zip.mid(30, nameLength), QByteArray("quorvel_path"));
    }

    // keygen, then --key: the signature is over the exact bytes of version.json and verifies
    // with the public key that keygen printed.
    void signsTheManifest()
    {
        QTemporaryDir root;
        const QString build = root.filePath(QStringLiteral("build"));
        const QString out = root.filePath(QStringLiteral("out"));
        const QString key = root.filePath(QStringLiteral("keys/release.key"));
        makeBuild(build);
        QDir().mkpath(root.filePath(QStringLiteral("keys")));
        QProcess keygen;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QP_RELEASE_HELPER"), QStringLiteral(QP_RELEASE_HELPER));
        keygen.setProcessEnvironment(env);
        keygen.start(QStringLiteral("python3"), {QStringLiteral(QP_RELEASE_TOOL), QStringLiteral("keygen"), key});
        QVERIFY(keygen.waitForFinished(30000));
        QCOMPARE(keygen.exitCode(), 0);
        const QByteArray printed = keygen.readAllStandardOutput();
        // keygen prints the public key after this marker. The marker is 23 characters long, so
        // mid(at + 23) takes what follows it, trimmed of the line end.
        const qsizetype at = printed.indexOf("-DQP_UPDATE_PUBLIC_KEY=");
        QVERIFY(at >= 0);
        const QByteArray publicKey = printed.mid(at + 23).trimmed();
        QVERIFY(signing::isPublicKey(publicKey));
        // The private key file must be readable by neither group nor others.
        QCOMPARE(QFileInfo(key).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // A key is never overwritten.
        QCOMPARE(runRelease({QStringLiteral("keygen"), key}), 1);

        // The build checks this key: publishing needs it, and only it.
        write(build + QStringLiteral("/quorvel_public_key.txt"), publicKey + "\n");
        const QStringList base{build, QStringLiteral("--url"), QStringLiteral("https://u.example.com/p.zip"),
                               QStringLiteral("--out"), out};
        // Once the build records the public key, publishing without --key fails.
        QCOMPARE(runRelease(base), 1);
        const QString other = root.filePath(QStringLiteral("other.key"));
        QCOMPARE(runRelease({QStringLiteral("keygen"), other}), 0);
        // Signing with a different, freshly made key fails too, and in both cases no manifest is
        // left in out.
        QCOMPARE(runRelease(base + QStringList{QStringLiteral("--key"), other}), 1);
        QVERIFY(!QFile::exists(out + QStringLiteral("/version.json")));

        QByteArray errors;
        // Only the key matching the recorded public key can publish.
        QCOMPARE(runRelease(base + QStringList{QStringLiteral("--key"), key}, &errors), 0);
        const QByteArray manifest = read(out + QStringLiteral("/version.json"));
        const QByteArray signature = read(out + QStringLiteral("/version.json.sig"));
        QVERIFY(signing::verify(manifest, signature, publicKey));
        // Appending a single space breaks the signature, so it covers every byte of the file as
        // written.
        QVERIFY(!signing::verify(manifest + " ", signature, publicKey));
        // checkSignedBody offers the signed manifest. The same signature over text whose version
        // was swapped for a newer one is not offered.
        QVERIFY(checkSignedBody(manifest, signature, publicKey).offer);
        QVERIFY(!checkSignedBody(QByteArray(manifest).replace(kBuilt, QByteArray::fromStdString(testversion::laterPatch(3))),
                                 signature, publicKey).offer);
    }

    // A build without a public key takes unsigned manifests: publishing for it needs --unsigned,
    // with or without a key to sign with.
    void keylessBuildNeedsUnsigned()
    {
        QTemporaryDir root;
        const QString build = root.filePath(QStringLiteral("build"));
        const QString out = root.filePath(QStringLiteral("out"));
        const QString key = root.filePath(QStringLiteral("release.key"));
        makeBuild(build);
        QCOMPARE(runRelease({QStringLiteral("keygen"), key}), 0);
        const QStringList base{build, QStringLiteral("--url"), QStringLiteral("https://u.example.com/p.zip"),
                               QStringLiteral("--out"), out};
        // With no key and with a key alike, the tool exits 1, names --unsigned in its error and
        // writes no manifest.
        for (const QStringList& extra : {QStringList{}, QStringList{QStringLiteral("--key"), key}}) {
            QByteArray errors;
            QCOMPARE(runRelease(base + extra, &errors), 1);
            QVERIFY2(errors.contains("--unsigned"), errors.constData());
            QVERIFY(!QFile::exists(out + QStringLiteral("/version.json")));
        }
        QByteArray errors;
        // With --unsigned the tool succeeds, but still warns about the unsigned build on standard
        // error.
        QCOMPARE(runRelease(base + QStringList{QStringLiteral("--unsigned")}, &errors), 0);
        QVERIFY2(errors.contains("unsigned build"), errors.constData());
        QVERIFY(QFile::exists(out + QStringLiteral("/version.json")));
    }

    // The tool refuses exactly the package addresses the program refuses.
    void urlRuleIsTheProgramsRule_data()
    {
        QTest::addColumn<QString>("url");
        // The list mixes addresses meant to pass and to fail. The test fixes neither outcome and
        // only requires the tool to agree with isAcceptablePackageUrl on each one.
        for (const char* url : {"https://updates.example.com/p.zip", "HTTPS://Example.com/a%20b.zip",
                                "http://localhost:8080/p.zip", "http://127.0.0.1/p.zip",
                                "https://updates.example.com/a b.zip", "https://updates.example.com/%zz.zip",
                                "https://updates.example.com:99999/p.zip", "http://example.com/p.zip",
                                "http://127.0.0.2/p.zip", "ftp://example.com/p.zip", "https://exa mple.com/p.zip",
                                "https://[::1/p.zip", "example.com/p.zip"})
            QTest::newRow(url) << QString::fromLatin1(url);
    }
    void urlRuleIsTheProgramsRule()
    {
        QFETCH(QString, url);
        QTemporaryDir root;
        const QString build = root.filePath(QStringLiteral("build"));
        makeBuild(build);
        QByteArray errors;
        const int code = runRelease({build, QStringLiteral("--url"), url, QStringLiteral("--out"),
                                     root.filePath(QStringLiteral("out")), QStringLiteral("--unsigned")},
                                    &errors);
        const QByteArray u = url.toUtf8();
        // The program's rule receives the URL as UTF-8 bytes with an explicit length.
        const bool accepted = isAcceptablePackageUrl(std::string_view(u.constData(), static_cast<std::size_t>(u.size())));
        // Accepted means exit 0 with a manifest written; refused means exit 1 with none.
        QCOMPARE(code, accepted ? 0 : 1);
        QCOMPARE(QFile::exists(root.filePath(QStringLiteral("out/version.json"))), accepted);
    }

    void refusesWhatTheProgramWouldReject_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("remove");
        const QString https = QStringLiteral("https://updates.example.com/p.zip");
        // Each row adds arguments and names a build file to delete first. An empty name deletes
        // nothing, so that row fails on its arguments alone.
        QTest::newRow("http to another host") << QStringList{QStringLiteral("--url"), QStringLiteral("http://example.com/p.zip")}
                                              << QString();
        QTest::newRow("URL without a file name") << QStringList{QStringLiteral("--url"), QStringLiteral("https://example.com/")}
                                                 << QString();
        // A store link that is not of the expected kind is refused even when the package URL is
        // fine.
        QTest::newRow("store link of another kind")
            << QStringList{QStringLiteral("--url"), https, QStringLiteral("--store-url"), QStringLiteral("https://store")}
            << QString();
        QTest::newRow("no recorded version") << QStringList{QStringLiteral("--url"), https}
                                             << QStringLiteral("quorvel_version.txt");
        QTest::newRow("no program") << QStringList{QStringLiteral("--url"), https} << QStringLiteral("quorvel_path");
        // An --include path that climbs out of the build folder must be refused.
        QTest::newRow("include outside the build")
            << QStringList{QStringLiteral("--url"), https, QStringLiteral("--include"), QStringLiteral("../secret")}
            << QString();
        QTest::newRow("no assets") << QStringList{QStringLiteral("--url"), https}
                                   << QStringLiteral("data/assets/curriculum.json");
    }
    void refusesWhatTheProgramWouldReject()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, remove);
        QTemporaryDir root;
        const QString build = root.filePath(QStringLiteral("build"));
        makeBuild(build);
        // A .json entry removes its whole containing folder, so that row tests a build with no
        // assets folder at all. Any other name deletes just that one file.
        if (remove.endsWith(QLatin1String(".json")))
            QVERIFY(QDir(QFileInfo(build + QLatin1Char('/') + remove).absolutePath()).removeRecursively());
        else if (!remove.isEmpty())
            QVERIFY(QFile::remove(build + QLatin1Char('/') + remove));
        QByteArray errors;
        QCOMPARE(runRelease(QStringList{build} + args
                                + QStringList{QStringLiteral("--out"), root.filePath(QStringLiteral("out")),
                                              QStringLiteral("--unsigned")},
                            &errors),
                 1);
        // Every refusal writes an error starting with "release: " and leaves no manifest behind.
        QVERIFY(errors.startsWith("release: "));
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("out/version.json"))));
    }
};

QTEST_GUILESS_MAIN(ReleaseTest)
#include "tst_release.moc"
