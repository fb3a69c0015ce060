/*
 * Tests a JSON preferences file store: opening is asynchronous and yields a shared store, or null
 * when the file cannot be parsed; reads come from memory, and each write returns a future
 * reporting whether the file was saved. Values are strings stored under a fixed key prefix, and
 * members written by other programs are kept in place. The tests cover unusual file contents,
 * escaping, ordering, many concurrent writes, a failing write and folder-name cleaning.
 */
#include "core/prefsfile.h"
#include "state/prefstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using quorvel::PrefStore;

namespace {

// Blocks until opening finishes, so tests can use the store at once; a file that cannot be read
// yields null.
std::shared_ptr<PrefStore> openStore(const QString& path)
{
    auto future = PrefStore::open(path);
    future.waitForFinished();
    return future.result();
}

// The QFile closes when this returns, so the bytes are on disk before the store opens the file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file reads as an empty array, so it compares cleanly with expected bytes.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPrefStore : public QObject {
    Q_OBJECT
private slots:
    // The parent folders do not exist; opening still succeeds, and the first write creates them.
    void missingFileIsAnEmptyStoreAndFoldersAreCreatedOnWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a/b/preferences.json"));
        auto store = openStore(path);
        QVERIFY(store);
        QVERIFY(!store->read(QStringLiteral("progress")));
        auto done = store->write(QStringLiteral("progress"), QStringLiteral("{\"done\":[1]}"));
        done.waitForFinished();
        QVERIFY(done.result());
        // The key gets the prefix and the value is stored as a JSON string, so its own quotes are
        // escaped.
        QCOMPARE(readFile(path), QByteArray("{\"quorvel.progress\":\"{\\\"done\\\":[1]}\"}"));
    }

    void openingReadsTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("opens");
        // The "-" sentinel stands for no value, since read returns an empty optional.
        QTest::addColumn<QString>("progress"); // expected value of "progress", "-" for none
        QTest::newRow("empty file") << QByteArray() << true << QStringLiteral("-");
        QTest::newRow("white space only") << QByteArray(" \n") << true << QStringLiteral("-");
        // Content that parses but is not an object, or has no string under the prefixed key, opens
        // as a store with nothing in it.
        QTest::newRow("array at the top") << QByteArray("[1,2]") << true << QStringLiteral("-");
        QTest::newRow("ours") << QByteArray(R"({"quorvel.progress":"x"})") << true << QStringLiteral("x");
        QTest::newRow("other prefix only") << QByteArray(R"({"other.progress":"x"})") << true << QStringLiteral("-");
        QTest::newRow("not a string") << QByteArray(R"({"quorvel.progress":5})") << true << QStringLiteral("-");
        // Truncated JSON or invalid UTF-8 refuses the open instead of treating the file as empty,
        // which would overwrite it.
        QTest::newRow("truncated") << QByteArray("{\"quorvel.progress\":\"x") << false << QString();
        QTest::newRow("invalid UTF-8") << QByteArray("{\"quorvel.a\":\"\xff\"}") << false << QString();
    }
    void openingReadsTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, opens);
        QFETCH(QString, progress);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        writeFile(path, content);
        auto store = openStore(path);
        QCOMPARE(bool(store), opens);
        if (!store) {
            // A refused file must not be rewritten.
            QCOMPARE(readFile(path), content); // left untouched
            return;
        }
        const auto value = store->read(QStringLiteral("progress"));
        QCOMPARE(value.value_or(QStringLiteral("-")), progress);
    }

    // Existing members keep their position and JSON type, a prefixed key is updated in place, and
    // a new key is appended at the end.
    void otherMembersAreKeptInFirstStoredOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        writeFile(path, R"({"other.x":[1,{"a":2}],"quorvel.draft.1.0":"old","zz":null})");
        auto store = openStore(path);
        QVERIFY(store);
        store->write(QStringLiteral("progress"), QStringLiteral("p"));
        store->write(QStringLiteral("draft.1.0"), QStringLiteral("new \"quoted\"\nline"));
        store->flush();
        QCOMPARE(readFile(path),
                 QByteArray("{\"other.x\":[1,{\"a\":2}],\"quorvel.draft.1.0\":\"new \\\"quoted\\\"\\nline\",\"zz\":null,\"quorvel.progress\":\"p\"}"));
        auto again = openStore(path);
        QCOMPARE(again->read(QStringLiteral("draft.1.0")).value(), QStringLiteral("new \"quoted\"\nline"));
    }

    void valuesAreEscapedAsTheJsonWriterDoes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        // The value mixes quotes, backslashes, control characters, DEL, accented and four-byte
        // characters, and a closing script tag; the file must match the JSON library's own output
        // and read back unchanged.
        const QString value = QString::fromUtf8("q\" b\\ \b\f\n\r\t \x01\x1f\x7f \xc3\xa9 \xf0\x9f\x98\x80 </script>");
        auto store = openStore(path);
        store->write(QStringLiteral("draft.3.1"), value);
        store->flush();
        const quorvel::Json expected = {{"quorvel.draft.3.1", value.toStdString()}};
        QCOMPARE(readFile(path), QByteArray::fromStdString(expected.dump()));
        QCOMPARE(openStore(path)->read(QStringLiteral("draft.3.1")).value(), value);
    }

    // Three hundred writes spread over seven keys are issued without waiting; every write must
    // report success and the final file must hold each key's latest value.
    void everyWriteCompletesAndTheLastFileHoldsEverything()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        auto store = openStore(path);
        QList<QFuture<bool>> results;
        for (int i = 0; i < 300; ++i)
            results << store->write(QStringLiteral("draft.%1.0").arg(i % 7), QString::number(i));
        for (auto& r : results) {
            r.waitForFinished();
            QVERIFY(r.result());
        }
        const auto object = quorvel::prefsfile::read(readFile(path).toStdString());
        QVERIFY(object.has_value());
        for (int k = 0; k < 7; ++k) {
            // The last i below 300 with i % 7 == k: for k = 0, 299 % 7 is 5, giving 294; for k =
            // 5, 294 % 7 is 0, giving 299.
            const int last = 299 - ((299 - k) % 7);
            QCOMPARE(QString::fromStdString((*object)["quorvel.draft." + std::to_string(k) + ".0"].get<std::string>()),
                     QString::number(last));
        }
    }

    // The folder cannot be created, so the write reports failure, yet the value stays readable
    // from memory.
    void aFailedWriteReportsFailureAndKeepsMemory()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("blocker")), "file, not a folder");
        // The store's folder would have to be created inside a regular file: this fails even for root.
        auto store = openStore(dir.filePath(QStringLiteral("blocker/sub/preferences.json")));
        QVERIFY(store);
        auto done = store->write(QStringLiteral("progress"), QStringLiteral("kept"));
        done.waitForFinished();
        QVERIFY(!done.result());
        QCOMPARE(store->read(QStringLiteral("progress")).value(), QStringLiteral("kept"));
    }

    void folderNamesAreCleaned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clean");
        QTest::newRow("plain") << QStringLiteral("com.dornsey") << QStringLiteral("com.dornsey");
        // Characters reserved in file names become underscores, trailing dots and spaces are
        // removed, a name made only of dots becomes empty, and names are cut to 255 characters.
        QTest::newRow("reserved characters") << QStringLiteral("a<b>c:d\"e/f\\g|h?i*j") << QStringLiteral("a_b_c_d_e_f_g_h_i_j");
        QTest::newRow("trailing dots and spaces") << QStringLiteral("name. .  ") << QStringLiteral("name");
        QTest::newRow("only dots") << QStringLiteral("...") << QString();
        QTest::newRow("long") << QString(300, QLatin1Char('x')) << QString(255, QLatin1Char('x'));
    }
    void folderNamesAreCleaned()
    {
        QFETCH(QString, name);
        QFETCH(QString, clean);
        QCOMPARE(PrefStore::cleanFolderName(name), clean);
    }

    void defaultPathUsesCompanyAndProduct()
    {
        QVERIFY(PrefStore::defaultFilePath().endsWith(QStringLiteral("/com.dornsey/quorvel_path/preferences.json")));
    }
};

QTEST_GUILESS_MAIN(TestPrefStore)
#include "tst_prefstore.moc"
