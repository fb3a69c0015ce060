#pragma once
// A timer for screens that does not keep the window drawing while it runs.
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// QuietTimer { id: t; interval: 60; onTriggered: ... } with t.restart() and t.stop().
// The toolkit's own Timer runs on the animation clock: it starts and stops the window's animation
// driver, and the window draws a frame for it even though nothing on screen changes. This one is
// an ordinary timer of the event loop, so a waiting screen draws nothing.
class QuietTimer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool repeat READ repeat WRITE setRepeat NOTIFY repeatChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
public:
    explicit QuietTimer(QObject* parent = nullptr);

    int interval() const { return timer_.interval(); }
    void setInterval(int ms);
    bool repeat() const { return !timer_.isSingleShot(); }
    void setRepeat(bool repeat);
    bool running() const { return timer_.isActive(); }
    void setRunning(bool running);

    Q_INVOKABLE void start();
    Q_INVOKABLE void restart();
    Q_INVOKABLE void stop();

signals:
    void triggered();
    void intervalChanged();
    void repeatChanged();
    void runningChanged();

private:
    void fire();

    QTimer timer_;
};

} // namespace quorvel
