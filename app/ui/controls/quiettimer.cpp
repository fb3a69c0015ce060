#include "ui/controls/quiettimer.h"

namespace quorvel {

QuietTimer::QuietTimer(QObject* parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &QuietTimer::fire);
}

void QuietTimer::setInterval(int ms)
{
    ms = qMax(0, ms);
    if (ms == timer_.interval())
        return;
    // A running timer counts the new interval from now, as QTimer does.
    timer_.setInterval(ms);
    emit intervalChanged();
}

void QuietTimer::setRepeat(bool repeat)
{
    if (repeat == this->repeat())
        return;
    timer_.setSingleShot(!repeat);
    emit repeatChanged();
}

void QuietTimer::setRunning(bool running)
{
    if (running == timer_.isActive())
        return;
    if (running)
        timer_.start();
    else
        timer_.stop();
    emit runningChanged();
}

void QuietTimer::start()
{
    setRunning(true);
}

void QuietTimer::restart()
{
    const bool was = timer_.isActive();
    timer_.start();
    if (!was)
        emit runningChanged();
}

void QuietTimer::stop()
{
    setRunning(false);
}

void QuietTimer::fire()
{
    // A single shot has stopped by now: say so before the handler runs, so that a handler
    // restarting the timer leaves it running.
    if (timer_.isSingleShot())
        emit runningChanged();
    emit triggered();
}

} // namespace quorvel
