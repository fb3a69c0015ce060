#pragma once
// The zoom in effect, for what is drawn outside the zoomed content: dialogs, menus and the
// message bar stand in the window's overlay and take the same scale.
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quorvel {

class Zoom : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 1 at 100 %; the shell keeps it equal to the learner's zoom.
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
public:
    explicit Zoom(QObject* parent = nullptr) : QObject(parent) {}
    static Zoom* create(QQmlEngine*, QJSEngine*) { return new Zoom; }

    double level() const { return level_; }
    void setLevel(double level)
    {
        if (level <= 0 || level == level_)
            return;
        level_ = level;
        emit levelChanged();
    }

signals:
    void levelChanged();

private:
    double level_ = 1.0;
};

} // namespace quorvel
