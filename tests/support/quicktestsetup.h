#pragma once
// What every Qt Quick Test main here needs: the application module importable from the build
// tree, the icon font loaded, and one helper object of the test's own, reachable from QML under
// a name it chooses, and `access`, a probe of the accessibility layer (accessprobe.h).
#include <QObject>
#include <QString>

class QQmlEngine;

class QuickTestSetup : public QObject {
    Q_OBJECT
public:
    QuickTestSetup(QString name, QObject* support) : name_(std::move(name)), support_(support) {}

public slots:
    void qmlEngineAvailable(QQmlEngine* engine);

private:
    QString name_;
    QObject* support_;
};
