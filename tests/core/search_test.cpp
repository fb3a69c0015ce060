#include "core/search.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quorvel::search {
namespace {

Day day(std::int64_t number, std::string title, std::vector<Section> lesson, std::vector<std::string> topics = {})
{
    Day d;
    d.day = number;
    d.title = std::move(title);
    d.lesson = std::move(lesson);
    d.topics = std::move(topics);
    return d;
}

std::vector<Day> course()
{
    std::vector<Day> days;
    days.push_back(day(1, "First steps", {{"Waiting", "Tests must wait for the page.", std::nullopt},
                                          {"Straße", "Ein Test über die Straße.", "await page.goto('/');"}}));
    days.push_back(day(2, "Waiting without sleeps", {{"Auto-waiting", "Actions await their target.", std::nullopt}},
                       {"Timeouts"}));
    days.push_back(day(3, "Locators", {{"getByRole", "Use page.getByRole('button') first.", "page.getByRole('x')"}}));
    Day& d3 = days.back();
    d3.quiz.push_back({"Which locator waits?", "", {"a", "b"}, 0});
    return days;
}

// "day:field:item" of every hit, best first.
std::vector<std::string> found(const Index& index, std::string_view query)
{
    std::vector<std::string> out;
    for (const auto& d : index.find(query).days) {
        for (const auto& hit : d.hits) {
            const Entry& e = index.entries()[hit.entry];
            out.push_back(std::to_string(e.day) + ':' + std::to_string(static_cast<int>(e.field)) + ':'
                          + std::to_string(e.item));
        }
    }
    return out;
}

constexpr int kTitle = 0, kTopic = 1, kHeading = 2, kParagraph = 3, kCode = 4, kQuiz = 5;

std::string at(std::int64_t day, int field, int item)
{
    return std::to_string(day) + ':' + std::to_string(field) + ':' + std::to_string(item);
}

TEST(SearchTest, Ranking)
{
    const Index index(course());
    struct Case {
        const char* query;
        std::vector<std::string> hits;
    };
    const std::vector<Case> cases = {
        // A whole word first, then prefixes (a title before a heading), then inside words;
        // hits grouped by day, days in the order of their best hit.
        {"wait", {at(1, kParagraph, 0), at(1, kHeading, 0), at(1, kCode, 1),
                  at(2, kTitle, 0), at(2, kHeading, 0), at(2, kParagraph, 0),
                  at(3, kQuiz, 0)}},
        // Case folding, full: ß folds to ss, É to é.
        {"STRASSE", {at(1, kHeading, 1), at(1, kParagraph, 1)}},
        {"ÜBER", {at(1, kParagraph, 1)}},
        // Every word must match, in any order; punctuation between them does not matter.
        {"page.getByRole('button')", {at(3, kParagraph, 0)}},
        {"role page", {at(3, kParagraph, 0), at(3, kCode, 0)}},
        {"timeout", {at(2, kTopic, 0)}},
        // Inside a word only from three characters on.
        {"ai", {}},
        {"ocator", {at(3, kTitle, 0), at(3, kQuiz, 0)}},
        {"  ;; ", {}},
        {"nothing-like-this", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(found(index, c.query), c.hits);
    }
}

TEST(SearchTest, SuggestsTheNearestWordForATypo)
{
    const Index index(course());
    struct Case {
        const char* query;
        std::optional<std::string> suggestion;
    };
    const std::vector<Case> cases = {
        {"locatros", "locators"},            // two neighbours swapped: one edit
        {"Waitng", "waiting"},               // a letter missing; folded like the index
        {"getByRoel page", "getbyrole page"}, // known words stay as they are
        {"locators", std::nullopt},          // nothing to correct
        {"wai", std::nullopt},               // a prefix of a known word finds something already
        {"xyzzyq", std::nullopt},            // too far from every word
        {"tst", "test"},                     // short words allow one edit…
        {"zzst", std::nullopt},              // …and no more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(index.suggest(c.query), c.suggestion);
    }
}

TEST(SearchTest, LimitKeepsTheBestAndCountsAll)
{
    const Index index(course());
    const Results all = index.find("wait");
    const Results two = index.find("wait", 2);
    EXPECT_EQ(all.total, 7u);
    EXPECT_EQ(two.total, all.total);
    std::vector<Hit> allHits, kept;
    for (const auto& d : all.days)
        allHits.insert(allHits.end(), d.hits.begin(), d.hits.end());
    for (const auto& d : two.days)
        kept.insert(kept.end(), d.hits.begin(), d.hits.end());
    std::stable_sort(allHits.begin(), allHits.end(), [](const Hit& a, const Hit& b) { return a.score > b.score; });
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].entry, allHits[0].entry);
    EXPECT_EQ(kept[1].entry, allHits[1].entry);
}

TEST(SearchTest, EntriesKnowTheirTab)
{
    EXPECT_FALSE(onPracticeTab(Field::Heading));
    EXPECT_FALSE(onPracticeTab(Field::Code));
    EXPECT_TRUE(onPracticeTab(Field::Quiz));
    EXPECT_TRUE(onPracticeTab(Field::Task));
}

std::string marked(const Snippet& s)
{
    std::string out = s.cutBefore ? "…" : "";
    std::size_t pos = 0;
    for (const auto& [b, e] : s.marks) {
        out += s.text.substr(pos, b - pos) + '[' + s.text.substr(b, e - b) + ']';
        pos = e;
    }
    return out + s.text.substr(pos) + (s.cutAfter ? "…" : "");
}

TEST(SearchTest, Snippets)
{
    std::string paragraph;
    for (int i = 0; i < 30; ++i)
        paragraph += "filler" + std::to_string(i) + ' ';
    paragraph += "the Straße ends";
    for (int i = 0; i < 30; ++i)
        paragraph += " more" + std::to_string(i);
    std::vector<Day> days = {day(1, "T", {{"H", paragraph, "const a = 1;\n  await page.goto('/');\nx();"}})};
    const Index index(days);
    auto snippet = [&](Field field, std::string_view query, std::size_t width) {
        for (std::uint32_t e = 0; e < index.entries().size(); ++e) {
            if (index.entries()[e].field == field)
                return marked(index.snippet(e, query, width));
        }
        return std::string("no entry");
    };
    // The match with a third of the width before it, cut at spaces.
    EXPECT_EQ(snippet(Field::Paragraph, "strasse", 30), "…the [Straße] ends more0…");
    // Code: the line of the match, without its indentation.
    EXPECT_EQ(snippet(Field::Code, "GOTO", 80), "…await page.[goto]('/');…");
    // Every matching word of the line is marked.
    EXPECT_EQ(snippet(Field::Code, "page goto", 80), "…await [page].[goto]('/');…");
}

} // namespace
} // namespace quorvel::search

namespace quorvel::search {
namespace {

TEST(TopicSectionTest, Table)
{
    Day d = day(1, "T", {{"What automated tests are for", "", std::nullopt},
                         {"Installing quorvel", "", std::nullopt},
                         {"The page, locators and actions", "", std::nullopt},
                         {"Checking results with expect", "", std::nullopt}},
                {"Why automate tests", "Page, locators and expect", "Installing", "The and for", "Expect"});
    EXPECT_EQ(topicSection(d, 0), 0u);
    // "page" and "locators" outweigh "expect".
    EXPECT_EQ(topicSection(d, 1), 2u);
    EXPECT_EQ(topicSection(d, 2), 1u);
    EXPECT_EQ(topicSection(d, 3), std::nullopt);
    EXPECT_EQ(topicSection(d, 4), 3u);
    EXPECT_EQ(topicSection(d, 9), std::nullopt);
}

TEST(TopicSectionTest, EveryTopicOfTheCourseFindsItsSection)
{
    std::ifstream in(QP_COURSE_FILE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    for (const Day& d : parseCourseText(text.str())) {
        for (std::size_t t = 0; t < d.topics.size(); ++t)
            EXPECT_TRUE(topicSection(d, t).has_value()) << "day " << d.day << " topic \"" << d.topics[t] << '"';
    }
}

} // namespace
} // namespace quorvel::search
