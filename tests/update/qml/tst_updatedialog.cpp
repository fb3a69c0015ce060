// Runs the tst_*.qml files of this folder with the application module importable and a helper
// that makes updateInfo values and temporary folders.
#include "core/json.h"
#include "ui/update/qmlupdate.h"

#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "quicktestsetup.h"

class TestSupport : public QObject {
    Q_OBJECT
    // This build's version as the dialog shows it (without the build number).
    Q_PROPERTY(QString shownVersion READ shownVersion CONSTANT)
public:
    QString shownVersion() const
    {
        const std::string_view shown = quorvel::withoutBuild(quorvel::currentVersion);
        return QString::fromLatin1(shown.data(), qsizetype(shown.size()));
    }

    // The manifest `json` as the checker would hand it over; an empty value when it is rejected.
    Q_INVOKABLE quorvel::UpdateInfoValue info(const QString& json) const
    {
        const auto parsed = quorvel::UpdateInfo::fromJson(quorvel::parseJsonText(json.toStdString()));
        return parsed ? quorvel::UpdateInfoValue(*parsed) : quorvel::UpdateInfoValue();
    }
    // A new empty folder.
    Q_INVOKABLE QString newFolder()
    {
        const QString path = dir_.filePath(QString::number(++folders_));
        QDir().mkpath(path);
        return path;
    }
    // A new regular file, to stand where a folder is expected.
    Q_INVOKABLE QString newFile()
    {
        const QString path = dir_.filePath(QStringLiteral("file%1").arg(++folders_));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

private:
    QTemporaryDir dir_;
    int folders_ = 0;
};

class Setup : public QuickTestSetup {
public:
    Setup() : QuickTestSetup(QStringLiteral("testSupport"), &support_) {}

private:
    TestSupport support_;
};

QUICK_TEST_MAIN_WITH_SETUP(updatedialog, Setup)
#include "tst_updatedialog.moc"
