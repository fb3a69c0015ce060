/*
 * Builds the places the day view opens at, from a search entry, a lesson section or a topic of a
 * day, each through the private constructor. The section to scroll to depends on the field: a
 * topic's section comes from search::topicSection, a heading, paragraph or code entry is its own
 * section, and every other field keeps -1.
 */
#include "ui/search/place.h"

namespace quorvel {

Place::Place(qint64 day, SearchField::Field target, int item, int section, QString query)
    : day_(day), target_(target), item_(item), section_(section), query_(std::move(query))
{
}

int Place::tab() const
{
    return search::onPracticeTab(search::Field(target_)) ? 1 : 0;
}

Place Place::of(const search::Entry& entry, const Day* day, const QString& query)
{
    const auto target = SearchField::Field(entry.field);
    int section = -1;
    switch (entry.field) {
    case search::Field::Topic:
        // Without the day the topic cannot be mapped, so the section stays -1 and the lesson opens
        // at its top.
        if (day) {
            const auto s = search::topicSection(*day, std::size_t(entry.item));
            section = s ? int(*s) : -1;
        }
        break;
    case search::Field::Heading:
    case search::Field::Paragraph:
    case search::Field::Code:
        section = entry.item;
        break;
    case search::Field::Title:
    case search::Field::Quiz:
    case search::Field::Fill:
    case search::Field::Exercise:
    case search::Field::Task:
        break;
    }
    return Place(entry.day, target, entry.item, section, query);
}

Place Place::lesson(qint64 day, int section)
{
    return Place(day, SearchField::Heading, section, section, {});
}

Place Place::topic(const Day& day, int topic)
{
    // A negative topic is not looked up, since std::size_t of it would be a huge index.
    const auto s = topic >= 0 ? search::topicSection(day, std::size_t(topic)) : std::nullopt;
    return Place(day.day, SearchField::Topic, topic, s ? int(*s) : -1, {});
}

} // namespace quorvel
