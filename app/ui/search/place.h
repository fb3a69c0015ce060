#pragma once
// Where the day view opens: a search result, a topic of the day, a lesson section named by a
// link. A place names its day, the lesson section to scroll to, and what it points at, as the
// kind of text (SearchField.Quiz, SearchField.Task, ...) and its index; each page of the day view
// answers which of its items shows it (`itemFor(place)`).
// moc does not read the core's headers (it stumbles over the standard library's concepts).
#ifndef Q_MOC_RUN
#include "core/search.h"
#endif

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// search::Field for QML: SearchField.Title, SearchField.Quiz and so on, each the core's value.
namespace SearchField {
Q_NAMESPACE
QML_NAMED_ELEMENT(SearchField)
enum Field : int {
    Title = int(search::Field::Title),
    Topic = int(search::Field::Topic),
    Heading = int(search::Field::Heading),
    Paragraph = int(search::Field::Paragraph),
    Code = int(search::Field::Code),
    Quiz = int(search::Field::Quiz),
    Fill = int(search::Field::Fill),
    Exercise = int(search::Field::Exercise),
    Task = int(search::Field::Task),
};
Q_ENUM_NS(Field)
} // namespace SearchField

class Place {
    Q_GADGET
    QML_VALUE_TYPE(place)
    // A place to go to; false for the place of nothing (none requested).
    Q_PROPERTY(bool valid READ valid CONSTANT)
    Q_PROPERTY(qint64 day READ day CONSTANT)
    // The tab that shows it: 0 "Lesson", 1 "Practice".
    Q_PROPERTY(int tab READ tab CONSTANT)
    // The lesson section to scroll to; -1 for the top of the page.
    Q_PROPERTY(int section READ section CONSTANT)
    Q_PROPERTY(quorvel::SearchField::Field target READ target CONSTANT)
    // The index of the topic, section, question, exercise or task pointed at.
    Q_PROPERTY(int item READ item CONSTANT)
    // The words to mark there for a moment; may be empty.
    Q_PROPERTY(QString query READ query CONSTANT)

public:
    Place() = default;

    // The place of a search entry of `day` (the day it belongs to; null when the course no
    // longer has it).
    static Place of(const search::Entry& entry, const Day* day, const QString& query);
    // A lesson section (-1: the top of the lesson).
    static Place lesson(qint64 day, int section);
    // The section a topic of the day points to (the top of the lesson when none).
    static Place topic(const Day& day, int topic);

    bool valid() const { return day_ != 0; }
    qint64 day() const { return day_; }
    int tab() const;
    int section() const { return section_; }
    SearchField::Field target() const { return target_; }
    int item() const { return item_; }
    QString query() const { return query_; }

    bool operator==(const Place& o) const = default;

private:
    Place(qint64 day, SearchField::Field target, int item, int section, QString query);

    qint64 day_ = 0;
    SearchField::Field target_ = SearchField::Title;
    int item_ = -1;
    int section_ = -1;
    QString query_;
};

} // namespace quorvel
