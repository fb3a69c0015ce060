#pragma once
// Where the learner was, remembered in the learner's data (state/learnerdata.h): the window's
// size, position and maximised state, the zoom, and per day the open tab and the scroll position
// of each tab. Writes are gathered for a moment, so that
// dragging a window or scrolling a page writes once.
#include "ui/search/place.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class AppState;

class UiState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::AppState* appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    // The scale of all text and layout: 0.8 to 2.0.
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    // Whether the stored values have been read (false until the store is open).
    Q_PROPERTY(bool restored READ restored NOTIFY restoredChanged)
public:
    explicit UiState(QObject* parent = nullptr);
    ~UiState() override;

    AppState* appState() const { return state_; }
    void setAppState(AppState* state);
    QWindow* window() const { return window_; }
    void setWindow(QWindow* window);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    bool restored() const { return restored_; }

    static constexpr double kMinZoom = 0.8;
    static constexpr double kMaxZoom = 2.0;
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void resetZoom() { setZoom(1.0); }

    // The open tab of a day (0 "Lesson", 1 "Practice"), and the scroll position of one of its tabs.
    Q_INVOKABLE int tab(qint64 day) const;
    Q_INVOKABLE double scroll(qint64 day, int tab) const;
    Q_INVOKABLE void setTab(qint64 day, int tab);
    Q_INVOKABLE void setScroll(qint64 day, int tab, double y);

    // Writes what is pending now.
    Q_INVOKABLE void flush();

    // A place to open, for the day view of its day to take when it is made (search results,
    // topic chips, links to a lesson).
    Q_INVOKABLE void requestPlace(const quorvel::Place& place);
    // The place requested for `day`, once; an invalid place when there is none.
    Q_INVOKABLE quorvel::Place takePlace(qint64 day);
    // The place of a lesson section of a day (-1: the top of the lesson).
    Q_INVOKABLE quorvel::Place lessonPlace(qint64 day, int section) const;
    // The place a topic of a day points to.
    Q_INVOKABLE quorvel::Place topicPlace(qint64 day, int topic) const;

signals:
    // A place was requested (the day view of that day, if shown, takes it at once).
    void placeRequested(qint64 day);
    void appStateChanged();
    void windowChanged();
    void zoomChanged();
    void restoredChanged();

private:
    struct Place {
        int tab = 0;
        double scroll[2] = {0, 0};
    };
    void restore();
    void restoreWindow();
    void windowMoved();
    void schedule(const char* what);

    QPointer<AppState> state_;
    QPointer<QWindow> window_;
    double zoom_ = 1.0;
    bool restored_ = false;
    bool windowRestored_ = false;
    QRect normalGeometry_;
    bool maximized_ = false;
    // The window as it was restored or last stored: only a change from it is written.
    QRect storedGeometry_;
    bool storedMaximized_ = false;
    QHash<qint64, Place> places_;
    quorvel::Place requested_;
    QTimer writer_;
    bool pendingWindow_ = false;
    bool pendingZoom_ = false;
    bool pendingDays_ = false;
};

} // namespace quorvel
