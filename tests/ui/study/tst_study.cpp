// Runs the tst_*.qml files of this folder with the application module importable and a few
// helpers for the tests: fixture and temporary folders, and the clipboard's text.
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "quicktestsetup.h"

class TestSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fixtures READ fixtures CONSTANT)
    Q_PROPERTY(QString tempDir READ tempDir CONSTANT)
public:
    QString fixtures() const { return QStringLiteral(QP_FIXTURES); }
    QString tempDir() const { return dir_.path(); }
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE void setClipboardText(const QString& t) const { QGuiApplication::clipboard()->setText(t); }

private:
    QTemporaryDir dir_;
};

class Setup : public QuickTestSetup {
public:
    Setup() : QuickTestSetup(QStringLiteral("testSupport"), &support_) {}

private:
    TestSupport support_;
};

QUICK_TEST_MAIN_WITH_SETUP(study, Setup)
#include "tst_study.moc"
