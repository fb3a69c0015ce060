#pragma once
// What a screen reader learns of the items: their accessible role, name, states and extent, and
// the events announced. Made active with the first question, as a screen reader running from the
// program's start would make it.
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

class AccessProbe : public QObject {
    Q_OBJECT
public:
    explicit AccessProbe(QObject* parent = nullptr);
    ~AccessProbe() override;

    // Turns the accessibility layer on (before the items under test are made).
    Q_INVOKABLE void activate();
    // {role, name, description, checked, checkable, focusable, invisible, x, y, width, height}
    // of `item`'s interface (x and y on the screen); empty when it has none.
    Q_INVOKABLE QVariantMap info(QObject* item);
    // The events announced since the last `clear`: {type: "alert" | "show" | "hide" | "name"
    // | "state" | "focus" | "other", role, name} each.
    Q_INVOKABLE QVariantList events() const { return events_; }
    Q_INVOKABLE void clear() { events_.clear(); }
    // Whether the accessibility layer is on.
    Q_INVOKABLE bool active() const;

    void record(const QVariantMap& event) { events_.push_back(event); }

private:
    QVariantList events_;
};
