#pragma once
// What the About dialog shows of the program and does for it: the version and licence this build
// records, whether it updates itself, and the folder that holds the learner's data.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quorvel {

class AboutInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString licence READ licence CONSTANT)
    Q_PROPERTY(bool selfUpdate READ selfUpdate CONSTANT)
    Q_PROPERTY(bool unsignedUpdates READ unsignedUpdates CONSTANT)
public:
    explicit AboutInfo(QObject* parent = nullptr);
    static AboutInfo* create(QQmlEngine*, QJSEngine*);

    // "1.0.1+2": the version of this build.
    static QString version();
    // The name of the licence the program is published under.
    static QString licence();
    // Whether this build updates itself (the portable folder) or is updated by the system's
    // package manager.
    static bool selfUpdate();
    // Whether this build updates itself without checking a signature (it has no public key).
    static bool unsignedUpdates();

    // The folder that holds `filePath`, absolute, with the platform's separators.
    Q_INVOKABLE QString folderOf(const QString& filePath) const;
    // Opens `folder` in the file manager, creating it first when it does not exist yet. False when
    // the folder cannot be made or nothing could be started to show it.
    Q_INVOKABLE bool openFolder(const QString& folder) const;
};

} // namespace quorvel
