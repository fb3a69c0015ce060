// Runs the tst_*.qml files of this folder: the search dialog, the code editor, zoom and the
// keyboard path through a day, over the fixture course in data/.
#include <QTemporaryDir>
#include <QtQuickTest>

#include "quicktestsetup.h"

class ReadingSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString course READ course CONSTANT)
public:
    QString course() const { return QStringLiteral(QP_TEST_DATA "/course.json"); }
    Q_INVOKABLE QString newStorePath() { return dir_.filePath(QStringLiteral("store-%1.json").arg(++count_)); }

private:
    QTemporaryDir dir_;
    int count_ = 0;
};

class Setup : public QuickTestSetup {
public:
    Setup() : QuickTestSetup(QStringLiteral("readingSupport"), &support_) {}

private:
    ReadingSupport support_;
};

QUICK_TEST_MAIN_WITH_SETUP(reading, Setup)
#include "tst_reading_ui.moc"
