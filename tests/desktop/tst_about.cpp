// Runs the tst_*.qml files of this folder: the home header's menu and the About dialog, with a
// manifest server on loopback and temporary folders.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "fakeserver.h"
#include "quicktestsetup.h"

class TestSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString expectedVersion READ expectedVersion CONSTANT)
    Q_PROPERTY(bool builtInKeyEmpty READ builtInKeyEmpty CONSTANT)
public:
    QString expectedVersion() const { return QStringLiteral(QP_EXPECTED_VERSION); }
    // Whether the build was configured without a signing key.
    bool builtInKeyEmpty() const { return QByteArray(QP_EXPECTED_PUBLIC_KEY).isEmpty(); }
    // Serves `body` with `status` at a new address ending in /version.json.
    Q_INVOKABLE QString serve(int status, const QString& body)
    {
        auto* server = new FakeServer({}, true, this);
        server->listenOn();
        server->route(QStringLiteral("/version.json"), {status, body.toUtf8()});
        return server->url(QStringLiteral("/version.json")).toString();
    }
    // A path in a new empty folder.
    Q_INVOKABLE QString newPath(const QString& name)
    {
        const QString folder = dir_.filePath(QString::number(++count_));
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + name;
    }
    // A new regular file.
    Q_INVOKABLE QString newFile()
    {
        const QString path = newPath(QStringLiteral("file"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }
    Q_INVOKABLE QString nativePath(const QString& path) const { return QDir::toNativeSeparators(path); }

private:
    QTemporaryDir dir_;
    int count_ = 0;
};

class Setup : public QuickTestSetup {
public:
    Setup() : QuickTestSetup(QStringLiteral("testSupport"), &support_) {}

private:
    TestSupport support_;
};

QUICK_TEST_MAIN_WITH_SETUP(about, Setup)
#include "tst_about.moc"
