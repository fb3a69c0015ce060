// Runs the tst_*.qml files of this folder with the application module importable, the fixture
// course, fresh store files in a temporary folder, and a reader of what a store file holds.
#include "core/calendar.h"
#include "core/prefsfile.h"
#include "state/appstate.h"
#include "ui/practice/typecheckprocess.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "quicktestsetup.h"

class PracticeSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString course READ course CONSTANT)
    Q_PROPERTY(QString checkCourse READ checkCourse CONSTANT)
    Q_PROPERTY(QString tempDir READ tempDir CONSTANT)
    // The type check: its files as the build ships them, the system's TypeScript module (and
    // whether node and it are installed), and a stand-in for node that never answers.
    Q_PROPERTY(QString typeCheckFolder READ typeCheckFolder CONSTANT)
    Q_PROPERTY(QString typescriptModule READ typescriptModule CONSTANT)
    Q_PROPERTY(bool hasTypeScript READ hasTypeScript CONSTANT)
    Q_PROPERTY(QString fakeTypeScript READ fakeTypeScript CONSTANT)
    Q_PROPERTY(QString hangingNode READ hangingNode CONSTANT)
public:
    QString course() const { return QStringLiteral(QP_FIXTURES "/course.json"); }
    // A course whose task and mini project have machine rules.
    QString checkCourse() const { return QStringLiteral(QP_FIXTURES "/check-course.json"); }
    QString typeCheckFolder() const { return QStringLiteral(QP_TYPECHECK_DIR); }
    QString typescriptModule() const { return quorvel::TypeCheckProcess::defaultSetup().typescript; }
    bool hasTypeScript() const
    {
        auto setup = quorvel::TypeCheckProcess::defaultSetup();
        setup.folder = typeCheckFolder();
        return setup.missing().isEmpty();
    }
    QString fakeTypeScript() const { return QStringLiteral(QP_FIXTURES "/fake-typescript"); }
    QString hangingNode() const { return QStringLiteral(QP_FIXTURES "/hanging-node.sh"); }
    QString tempDir() const { return dir_.path(); }

    // A store file that does not exist yet.
    Q_INVOKABLE QString newStorePath() { return dir_.filePath(QStringLiteral("store-%1.json").arg(++count_)); }

    // The value the store file holds under `key` (without the prefix), or undefined.
    Q_INVOKABLE QVariant storedValue(const QString& path, const QString& key) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        const auto object = quorvel::prefsfile::read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        const std::string name = std::string(quorvel::prefsfile::kPrefix) + key.toStdString();
        if (!object || !object->contains(name) || !(*object)[name].is_string())
            return {};
        return QString::fromStdString((*object)[name].get<std::string>());
    }

    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }

    // Sets the clock of a state's review deck to a fixed instant (milliseconds since 1970, UTC),
    // read in UTC.
    Q_INVOKABLE void setNow(QObject* state, double utcMs) const
    {
        auto* appState = qobject_cast<quorvel::AppState*>(state);
        Q_ASSERT(appState);
        const auto ms = static_cast<std::int64_t>(utcMs);
        appState->learning()->setTime([ms] { return ms; }, quorvel::LocalZone::named("UTC"));
    }

private:
    QTemporaryDir dir_;
    int count_ = 0;
};

class Setup : public QuickTestSetup {
public:
    Setup() : QuickTestSetup(QStringLiteral("practiceSupport"), &support_) {}

private:
    PracticeSupport support_;
};

QUICK_TEST_MAIN_WITH_SETUP(practice, Setup)
#include "tst_practice.moc"
