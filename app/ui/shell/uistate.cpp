/*
 * Keeps the learner's zoom, window place and per-day tab and scroll positions in memory, loads
 * them from the AppState's LearnerData once that data exists, and writes changes back in batches.
 * restore() reads zoom and day places and sets restored_. restoreWindow() needs restored_, a
 * window and the data, and runs at most once. After it runs, windowRestored_ marks later window
 * changes as the learner's. Each setter raises a pending flag and restarts the 400 ms single-shot
 * timer, so a burst of changes ends in one flush(). The destructor flushes too.
 */
#include "uistate.h"

#include "state/appstate.h"
#include "state/learnerdata.h"
#include "core/search.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Zoom stops in ascending order; zoomIn() and zoomOut() pick the first stop past the current zoom.
// The ends equal kMinZoom and kMaxZoom.
constexpr double kSteps[] = {0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0};

} // namespace

UiState::UiState(QObject* parent) : QObject(parent)
{
    writer_.setSingleShot(true);
    writer_.setInterval(400);
    connect(&writer_, &QTimer::timeout, this, &UiState::flush);
}

UiState::~UiState()
{
    flush();
}

void UiState::setAppState(AppState* state)
{
    if (state_ == state)
        return;
    if (state_)
        disconnect(state_, nullptr, this, nullptr);
    state_ = state;
    if (state_)
        connect(state_, &AppState::hasStoreChanged, this, &UiState::restore);
    // Does nothing while the data is absent; the hasStoreChanged connection above retries it
    // later.
    restore();
    emit appStateChanged();
}

void UiState::setWindow(QWindow* window)
{
    if (window_ == window)
        return;
    if (window_)
        disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    if (window_) {
        // Every position, size or state change goes to windowMoved(), which ignores it until
        // restoreWindow() has run.
        for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
            connect(window_, signal, this, &UiState::windowMoved);
        connect(window_, &QWindow::windowStateChanged, this, &UiState::windowMoved);
        // Where the window manager put the window when it was first shown is where it stands;
        // the learner's moves come after the first frame.
        if (auto* quick = qobject_cast<QQuickWindow*>(window_)) {
            // Fires after the first swapped frame only. The place the window manager settled on
            // becomes the baseline, and any pending window write is dropped. If restoreWindow()
            // has not run yet, the connection is spent with no effect.
            connect(quick, &QQuickWindow::frameSwapped, this, [this] {
                if (!windowRestored_)
                    return;
                storedGeometry_ = normalGeometry_;
                storedMaximized_ = maximized_;
                pendingWindow_ = false;
            }, Qt::SingleShotConnection);
        }
    }
    restoreWindow();
    emit windowChanged();
}

void UiState::restore()
{
    // Runs once, so a later store signal cannot overwrite values the learner has since changed.
    if (restored_ || !state_ || !state_->data())
        return;
    const LearnerData& data = *state_->data();
    // A missing zoom keeps 1.0; a stored 3.0 is clamped to 2.0.
    if (const auto z = data.zoom())
        zoom_ = std::clamp(*z, kMinZoom, kMaxZoom);
    for (const auto& [day, stored] : data.dayPlaces()) {
        Place p;
        p.tab = stored.tab;
        p.scroll[0] = stored.lesson;
        p.scroll[1] = stored.practice;
        places_.insert(day, p);
    }
    restored_ = true;
    emit zoomChanged();
    emit restoredChanged();
    // The window may have been set before the data arrived; this places it now.
    restoreWindow();
}

void UiState::restoreWindow()
{
    if (windowRestored_ || !restored_ || !window_ || !state_ || !state_->data())
        return;
    const LearnerData::WindowPlace stored = state_->data()->window();
    const QRect rect = stored.geometry;
    // Only a place that is still on a screen (screens come and go), and no larger than that
    // screen: a stored or imported size may be anything.
    const QRect titleBar = rect.adjusted(0, 0, 0, -rect.height() + 40);
    const QScreen* on = nullptr;
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(titleBar)) {
            on = screen;
            break;
        }
    }
    // Rectangles under 320x240, or on no screen, are not applied; the maximised state below still
    // is.
    if (rect.width() >= 320 && rect.height() >= 240 && on) {
        const QRect screen = on->availableGeometry();
        // Each dimension is capped separately: 2000x900 on a 1920x1040 area becomes 1920x900.
        QRect fitted(rect.topLeft(), rect.size().boundedTo(screen.size()));
        if (fitted.size() != rect.size()) // shrunk: kept wholly on the screen
            fitted.moveTopLeft(QPoint(std::clamp(fitted.left(), screen.left(), screen.right() - fitted.width() + 1),
                                      std::clamp(fitted.top(), screen.top(), screen.bottom() - fitted.height() + 1)));
        window_->setGeometry(fitted);
        normalGeometry_ = fitted;
    }
    if (stored.maximized)
        window_->setWindowStates(Qt::WindowMaximized);
    // Moves from here on are the learner's.
    windowRestored_ = true;
    // Without an applied place, the current geometry becomes the normal one, so flush() has a
    // valid rectangle.
    if (!normalGeometry_.isValid())
        normalGeometry_ = window_->geometry();
    maximized_ = stored.maximized;
    // The baseline windowMoved() compares against, so the signals from setGeometry above write
    // nothing.
    storedGeometry_ = normalGeometry_;
    storedMaximized_ = maximized_;
}

void UiState::windowMoved()
{
    if (!window_ || !windowRestored_)
        return;
    const bool maximized = window_->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    // A maximised, fullscreen or minimised geometry is not the one to restore to, so only the
    // normal state updates normalGeometry_.
    if (!maximized && !(window_->windowStates() & Qt::WindowMinimized))
        normalGeometry_ = window_->geometry();
    maximized_ = maximized;
    // The window being shown where it was put is no move of the learner's.
    if (normalGeometry_ == storedGeometry_ && maximized_ == storedMaximized_)
        return;
    pendingWindow_ = true;
    writer_.start();
}

void UiState::setZoom(double zoom)
{
    // NaN or infinity from QML is ignored rather than clamped.
    if (!std::isfinite(zoom))
        return;
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (std::abs(zoom - zoom_) < 1e-9)
        return;
    zoom_ = zoom;
    pendingZoom_ = true;
    writer_.start();
    emit zoomChanged();
}

void UiState::zoomIn()
{
    for (const double step : kSteps) {
        // The margin skips a stop equal to the zoom: from 1.0 or 1.05 this goes to 1.1; at 2.0
        // nothing happens.
        if (step > zoom_ + 1e-9) {
            setZoom(step);
            return;
        }
    }
}

void UiState::zoomOut()
{
    for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it) {
        // From 1.05 this goes to 1.0; at 0.8 nothing happens.
        if (*it < zoom_ - 1e-9) {
            setZoom(*it);
            return;
        }
    }
}

int UiState::tab(qint64 day) const
{
    // An unknown day reads as tab 0 without being inserted.
    return places_.value(day).tab;
}

double UiState::scroll(qint64 day, int tab) const
{
    return tab == 0 || tab == 1 ? places_.value(day).scroll[tab] : 0.0;
}

void UiState::setTab(qint64 day, int tab)
{
    if (tab != 0 && tab != 1)
        return;
    // operator[] inserts a default Place for a new day; tab 0 then equals the default and writes
    // nothing.
    Place& p = places_[day];
    if (p.tab == tab)
        return;
    p.tab = tab;
    pendingDays_ = true;
    writer_.start();
}

void UiState::setScroll(qint64 day, int tab, double y)
{
    if ((tab != 0 && tab != 1) || !std::isfinite(y))
        return;
    Place& p = places_[day];
    // Whole, non-negative pixels, so 120.4 after 120.2 (both 120) writes nothing.
    y = std::max(0.0, std::round(y));
    if (p.scroll[tab] == y)
        return;
    p.scroll[tab] = y;
    pendingDays_ = true;
    writer_.start();
}

void UiState::flush()
{
    writer_.stop();
    // Before restore() the values are defaults; the flags stay set, so a later flush still writes
    // them.
    if (!state_ || !state_->data() || !restored_)
        return;
    LearnerData& data = *state_->data();
    if (pendingZoom_)
        data.setZoom(zoom_);
    if (pendingWindow_ && normalGeometry_.isValid()) {
        data.setWindow({normalGeometry_, maximized_});
        storedGeometry_ = normalGeometry_;
        storedMaximized_ = maximized_;
    }
    if (pendingDays_) {
        // All days are rewritten together from the whole map.
        std::map<std::int64_t, LearnerData::DayPlace> days;
        for (auto it = places_.begin(); it != places_.end(); ++it)
            days[it.key()] = {it->tab, it->scroll[0], it->scroll[1]};
        data.setDayPlaces(days);
    }
    // Cleared even when the window part was skipped for an invalid geometry.
    pendingZoom_ = pendingWindow_ = pendingDays_ = false;
}

} // namespace quorvel

namespace quorvel {

// One request is held at a time; a newer one replaces an untaken one.
void UiState::requestPlace(const quorvel::Place& place)
{
    requested_ = place;
    emit placeRequested(place.day());
}

quorvel::Place UiState::takePlace(qint64 day)
{
    // A matching request is handed out and cleared, so a second call returns an invalid place.
    if (!requested_.valid() || requested_.day() != day)
        return {};
    return std::exchange(requested_, {});
}

quorvel::Place UiState::lessonPlace(qint64 day, int section) const
{
    return quorvel::Place::lesson(day, section);
}

quorvel::Place UiState::topicPlace(qint64 day, int topic) const
{
    // Without AppState, its days or a matching day, this falls back to the top of that day's
    // lesson.
    if (state_ && state_->days()) {
        for (const Day& d : *state_->days()) {
            if (d.day == day)
                return quorvel::Place::topic(d, topic);
        }
    }
    return quorvel::Place::lesson(day, -1);
}

} // namespace quorvel
