#pragma once
// The tests' view of what the application state has stored: a key's value read back from the
// store file, and whether a question's card is in the stored review deck; and a state loaded on a
// clock the test sets.
#include "core/json.h"
#include "core/prefsfile.h"
#include "core/review.h"
#include "state/appstate.h"
#include "state/learnerdata.h"
#include "store/prefstore.h"

#include <QFile>
#include <QSignalSpy>

#include <cstdint>
#include <memory>

// 2026-12-17 10:00 in Berlin.
constexpr std::int64_t kMorning = 1'797'498'000'000LL;
constexpr std::int64_t kDay = 86'400'000LL;

// The application state loaded from `course` and the store at `storePath`, in Berlin's time zone,
// at the time `*now` holds (milliseconds since the epoch) whenever it asks.
inline std::unique_ptr<quorvel::AppState> loadedOnClock(const QString& storePath, std::int64_t* now, const QString& course)
{
    auto state = std::make_unique<quorvel::AppState>();
    state->learning()->setTime([now] { return *now; }, quorvel::LocalZone::named("Europe/Berlin"));
    state->setCoursePath(course);
    state->setStorePath(storePath);
    QSignalSpy finished(state.get(), &quorvel::AppState::loadFinished);
    state->load();
    if (!finished.wait(5000) || !finished.front().front().toBool())
        qFatal("load failed");
    return state;
}

// What the store file holds under `key`, parsed, once the background writes have landed; null
// when it holds nothing there.
inline quorvel::Json stored(quorvel::AppState& state, const char* key)
{
    state.data()->store().flush();
    QFile f(state.storePath());
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = f.readAll();
    const auto object = quorvel::prefsfile::read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    const std::string name = std::string(quorvel::prefsfile::kPrefix) + key;
    if (!object || !object->contains(name))
        return nullptr;
    return quorvel::Json::parse((*object)[name].get<std::string>());
}

enum class CardKind { Quiz, Fill };

// The stored review deck has a card for question `index` of `day`'s quiz or fill-in list.
inline bool inDeck(quorvel::AppState& state, CardKind kind, qint64 day, int index)
{
    const quorvel::Json deck = stored(state, "review");
    if (deck.is_null())
        return false;
    for (const quorvel::Day& d : *state.days()) {
        if (d.day != day || index < 0)
            continue;
        const auto i = std::size_t(index);
        if (kind == CardKind::Quiz && i < d.quiz.size())
            return quorvel::ReviewDeck::fromJson(deck).find(quorvel::CardId::of(d.day, d.quiz[i])) != nullptr;
        if (kind == CardKind::Fill && i < d.fill.size())
            return quorvel::ReviewDeck::fromJson(deck).find(quorvel::CardId::of(d.day, d.fill[i])) != nullptr;
    }
    return false;
}
