/*
 * Blinks a caret: the timer flips its opacity between 0 and 1, update() runs the timer only while
 * running with a positive interval, and the editor's cursorPositionChanged() signal shows the
 * caret and restarts the blink.
 */
#include "ui/controls/caretblink.h"
#include "ui/controls/metaproperty.h"

namespace quorvel {

CaretBlink::CaretBlink(QObject* parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (caret_)
            caret_->setOpacity(caret_->opacity() == 0 ? 1 : 0);
    });
}

void CaretBlink::setCaret(QQuickItem* caret)
{
    if (caret == caret_)
        return;
    caret_ = caret;
    show();
    emit caretChanged();
}

void CaretBlink::setEditor(QQuickItem* editor)
{
    if (editor == editor_)
        return;
    disconnect(moved_);
    editor_ = editor;
    if (editor_) {
        // connectByName returns an empty connection when the editor lacks that signal;
        // disconnecting it on the next change then does nothing.
        moved_ = connectByName(editor_, "cursorPositionChanged()", this, "cursorMoved()");
    }
    emit editorChanged();
}

void CaretBlink::setInterval(int ms)
{
    if (ms == timer_.interval())
        return;
    timer_.setInterval(ms);
    update();
    emit intervalChanged();
}

void CaretBlink::setRunning(bool running)
{
    if (running == running_)
        return;
    running_ = running;
    // Shown at once when the field takes the focus, and left shown when it loses it.
    show();
    update();
    emit runningChanged();
}

void CaretBlink::cursorMoved()
{
    // A moving cursor stays shown.
    show();
    // start() on an active timer begins its interval again, so the next hide comes a full interval
    // after the move; a stopped timer stays stopped.
    if (timer_.isActive())
        timer_.start();
}

void CaretBlink::show()
{
    if (caret_)
        caret_->setOpacity(1);
}

void CaretBlink::update()
{
    if (running_ && timer_.interval() > 0)
        timer_.start();
    else
        timer_.stop();
}

} // namespace quorvel
