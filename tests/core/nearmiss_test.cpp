/*
 * Checks NearMiss hints against the real course file: hint returns a short "Almost" message when
 * typed text is close to an accepted answer, and nothing for right answers, blank input or other
 * code the course uses. The course is parsed once and shared by both tests; the second one derives
 * slips from every accepted answer and requires a hint exactly when the slip is wrong.
 */
#include "core/nearmiss.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quorvel {
namespace {

const std::vector<Day>& course()
{
    // A function-local static, so the file is read and parsed once, on first use, for every test.
    static const std::vector<Day> days = [] {
        std::ifstream in(QP_COURSE_FILE, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return parseCourseText(text.str());
    }();
    return days;
}

const Fill& fillOf(std::int64_t day, std::size_t index)
{
    // Finds the day by its number, not its position; at throws out_of_range for a fill index past
    // the end, and an unknown day throws too.
    for (const Day& d : course())
        if (d.day == day)
            return d.fill.at(index);
    throw std::out_of_range("no such day");
}

TEST(NearMissTest, HintsForRealAnswersOfTheCourse)
{
    struct Row {
        std::int64_t day;
        std::size_t fill;
        const char* typed;
        const char* hint;  // nullptr: no hint, the card says its usual words
    };
    // The hints name the slip found: a missing or extra quote, bracket or parenthesis, a misspelt
    // or wrongly cased name, a missing argument, or a misplaced await; a method used elsewhere in
    // the course counts as a different answer, not a slip.
    const Row rows[] = {
        // toHaveText('2')
        {3, 0, "toHaveText()", "Almost: `toHaveText` needs the expected text."},
        {3, 0, "toHaveText", "Almost: `toHaveText` needs the expected text."},
        {3, 0, "toHaveText('2)", "Almost: a quote is missing."},
        {3, 0, "toHaveText(''2')", "Almost: there is a quote too many."},
        {3, 0, "toHaveText('2'", "Almost: a parenthesis is missing."},
        {3, 0, "toHaveText(('2')", "Almost: there is a parenthesis too many."},
        {3, 0, "toHaveTxt('2')", "Almost: check the spelling of `toHaveText`."},
        {3, 0, "tohavetetx('2')", "Almost: check the spelling of `toHaveText`."},
        {3, 0, "tohavetext('2')", "Almost: letter case matters in code: write `toHaveText`."},
        {3, 0, "toHaveCount('2')", nullptr},  // another method of the course: not a slip
        {3, 0, "toHaveText('3')", nullptr},
        {3, 0, "toBeVisible()", nullptr},
        {3, 0, "toHaveText('2')", nullptr},   // right
        {3, 0, "  ", nullptr},
        // toHaveCount(20)
        {6, 2, "toHaveCount()", "Almost: `toHaveCount` needs the expected number."},
        // goto('/login')
        {1, 1, "goto()", "Almost: `goto` needs an argument."},
        {1, 1, "goto('/login'", "Almost: a parenthesis is missing."},
        {1, 1, "gotoo('/login')", "Almost: check the spelling of `goto`."},
        {1, 1, "click()", nullptr},
        // 'quorvel'
        {1, 0, "quorvel", "Almost: quotes are missing."},
        {1, 0, "`quorvel'", "Almost: the quotes do not match."},
        {1, 0, "\"quorvel'", "Almost: the quotes do not match."},
        {1, 0, "\"quorvel\"", nullptr},  // right: quotes of either kind
        // await res.json()
        {12, 1, "res.json()", "Almost: `await` is missing."},
        {12, 1, "await await res.json()", "Almost: `await` does not belong here."},
        {12, 1, "await res.json", "Almost: parentheses are missing."},
        // press('Escape')
        {5, 2, "press('escape')", "Almost: letter case matters, also inside quotes: write 'Escape'."},
        {5, 2, "Press(`escape`)", "Almost: letter case matters in code: write `press`."},
        // getByRole
        {4, 0, "getByRol", "Almost: check the spelling of `getByRole`."},
        {4, 0, "getByText", nullptr},
        // not.toBeChecked()
        {3, 2, "not.toBeChecked", "Almost: parentheses are missing."},
        {3, 2, "not.toBeCheked()", "Almost: check the spelling of `toBeChecked`."},
        // ['setup'] and { json: { name: 'Milk' } }
        {14, 2, "'setup'", "Almost: brackets are missing."},
        {14, 2, "['setup'", "Almost: a bracket is missing."},
        {12, 0, "{ json: { name: 'Milk' }", "Almost: a brace is missing."},
        {12, 0, "{ json: { name: 'Milk' } } }", "Almost: there is a brace too many."},
        // post('/api/notes', { json: { title } })
        {7, 1, "post('/api/notes')", "Almost: `post` needs another argument."},
        {7, 1, "post({ json: { title } })", "Almost: `post` needs another argument."},
    };
    const NearMiss nearMiss(course());
    for (const Row& r : rows) {
        const Fill& fill = fillOf(r.day, r.fill);
        const auto hint = nearMiss.hint(fill, r.typed);
        EXPECT_EQ(hint.value_or("(none)"), r.hint ? r.hint : "(none)") << "day " << r.day << ": " << r.typed;
        // A hint must never come with an answer that check accepts, so each hinted row is also
        // checked to be wrong.
        if (r.hint) {
            EXPECT_FALSE(fill.check(r.typed)) << r.typed;
        }
    }
}

// Every accepted answer of the course with one quote or bracket dropped, or with `await`
// added, is close: it gets a hint exactly when it is wrong, and no hint ever comes with a right
// answer.
TEST(NearMissTest, SlipsOfEveryAcceptedAnswerAreHintedAndStayWrong)
{
    const NearMiss nearMiss(course());
    std::size_t hinted = 0;
    for (const Day& day : course())
        for (const Fill& fill : day.fill)
            for (const std::string& answer : fill.answers) {
                // An accepted answer itself must never draw a hint.
                EXPECT_FALSE(nearMiss.hint(fill, answer)) << answer;
                std::vector<std::string> slips{"await " + answer};
                for (std::size_t i = 0; i < answer.size(); ++i)
                    if (std::string_view("'\"`()[]{}").find(answer[i]) != std::string_view::npos)
                        slips.push_back(answer.substr(0, i) + answer.substr(i + 1));
                for (const std::string& slip : slips) {
                    // A slip may still be accepted by check, so the expected outcome comes from
                    // check, and a hint is wanted only when it says wrong.
                    const bool right = fill.check(slip);
                    const auto hint = nearMiss.hint(fill, slip);
                    EXPECT_EQ(hint.has_value(), !right) << "day " << day.day << ": " << slip;
                    hinted += hint.has_value();
                }
            }
    // Keeps the test from passing vacuously: over the whole course more than a hundred slips must
    // draw a hint.
    EXPECT_GT(hinted, 100u);
}

} // namespace
} // namespace quorvel
