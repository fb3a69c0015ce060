#pragma once
// The blinking of a text cursor, on an event-loop timer.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// CaretBlink { caret: caretItem; editor: caretItem.parent; interval: 500; running: ... } shows
// and hides `caret` in turn every `interval` ms while `running`, and shows it at once whenever
// the editor's cursor moves, starting the blink over. It runs on an ordinary timer of the event
// loop, so the window draws one frame per blink; a moving cursor costs no script.
class CaretBlink : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* caret READ caret WRITE setCaret NOTIFY caretChanged)
    Q_PROPERTY(QQuickItem* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
public:
    explicit CaretBlink(QObject* parent = nullptr);

    QQuickItem* caret() const { return caret_; }
    void setCaret(QQuickItem* caret);
    QQuickItem* editor() const { return editor_; }
    void setEditor(QQuickItem* editor);
    int interval() const { return timer_.interval(); }
    void setInterval(int ms);
    bool running() const { return running_; }
    void setRunning(bool running);

signals:
    void caretChanged();
    void editorChanged();
    void intervalChanged();
    void runningChanged();

private slots:
    void cursorMoved();

private:
    void show();
    void update();

    QPointer<QQuickItem> caret_;
    QPointer<QQuickItem> editor_;
    QMetaObject::Connection moved_;
    QTimer timer_;
    bool running_ = false;
};

} // namespace quorvel
