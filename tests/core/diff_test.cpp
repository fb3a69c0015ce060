/*
 * Checks shortestEdit and compareTexts by replaying their output. Random vectors are diffed, the
 * script is applied to the left to rebuild the right, and its change count is compared with the
 * minimum from a longest common subsequence table. Text diffs are turned back into edit scripts
 * through their rows, both with and without white space ignored. Fixed pairs pin down row kinds,
 * word marks, difference counts and line splitting.
 */
#include "core/diff.h"

#include <gtest/gtest.h>

#include <random>

namespace quorvel {
namespace {

// The script applied to `a`, taking inserted elements from `b` in order: gives `b` back.
template <typename T>
std::vector<T> applyEdits(const std::vector<T>& a, const std::vector<T>& b, const std::vector<Edit>& edits)
{
    // Keep copies from a and also advances j, since a kept element is in both sequences; Remove
    // only skips a[i]; any other edit takes b[j]. Indexing is unchecked, so the script must hold
    // no more Keeps and Removes than a has elements, and no more Keeps and Inserts than b.
    std::vector<T> out;
    std::size_t i = 0, j = 0;
    for (const Edit e : edits) {
        if (e == Edit::Keep) {
            out.push_back(a[i++]);
            ++j;
        } else if (e == Edit::Remove) {
            ++i;
        } else {
            out.push_back(b[j++]);
        }
    }
    return out;
}

std::size_t lcsLength(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    // t[i][j] holds the longest common subsequence length of a[i..] and b[j..], and the extra row
    // and column stay zero for empty suffixes. Example: a={1,2}, b={2} gives t[1][0]=1 since 2
    // matches, then t[0][0]=max(t[1][0], t[0][1])=1.
    std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    // The i-- > 0 form runs from size-1 down to 0 without unsigned underflow and skips the loop
    // when a size is zero.
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
    return t[0][0];
}

TEST(DiffTest, EditScriptTurnsLeftIntoRightWithTheFewestChanges)
{
    std::mt19937 random(15);
    for (int round = 0; round < 2000; ++round) {
        // The first thousand rounds use at most 12 elements, so small and empty cases come up
        // often; the rest go up to 60.
        std::uniform_int_distribution<int> length(0, round < 1000 ? 12 : 60);
        // Odd rounds draw from three symbols, giving many repeats and many equally long common
        // subsequences; even rounds draw from nine.
        std::uniform_int_distribution<std::uint32_t> symbol(0, round % 2 ? 2 : 8);
        std::vector<std::uint32_t> a(static_cast<std::size_t>(length(random))), b(static_cast<std::size_t>(length(random)));
        for (auto& x : a)
            x = symbol(random);
        // Often make the right a few edits away from the left, as a draft is from its solution.
        if (round % 3 == 0) {
            b = a;
            // The emptiness check avoids a modulo by zero; a replacement can draw the old symbol,
            // so b may still equal a.
            for (int e = 0; e < 3 && !b.empty(); ++e)
                b[random() % b.size()] = symbol(random);
        } else {
            for (auto& x : b)
                x = symbol(random);
        }
        const std::vector<Edit> edits = shortestEdit(a, b);
        ASSERT_EQ(applyEdits(a, b, edits), b) << "round " << round;
        const auto changes = static_cast<std::size_t>(std::count_if(edits.begin(), edits.end(), [](Edit e) { return e != Edit::Keep; }));
        // With only inserts and removes, the fewest changes is |a|+|b| minus twice the common
        // length; a={1,2,3}, b={1,3,4} share 2 elements, so 3+3-4=2 changes.
        ASSERT_EQ(changes, a.size() + b.size() - 2 * lcsLength(a, b)) << "round " << round;
    }
}

// The rows read as an edit script over lines.
std::vector<Edit> editsOf(const TextDiff& d)
{
    std::vector<Edit> edits;
    for (const DiffRow& r : d.rows) {
        // A Changed row has both sides, yet neither line survives, so it becomes a Remove then an
        // Insert; other rows with both sides are Keeps, and one-sided rows give a single edit.
        if (r.left && r.right && r.kind != RowKind::Changed)
            edits.push_back(Edit::Keep);
        else {
            if (r.left)
                edits.push_back(Edit::Remove);
            if (r.right)
                edits.push_back(Edit::Insert);
        }
    }
    return edits;
}

std::vector<std::string> applyRows(const TextDiff& d)
{
    // Kept rows contribute the left line, so the result equals rightLines only when kept lines are
    // identical.
    return applyEdits(d.leftLines, d.rightLines, editsOf(d));
}

std::size_t changesOf(const TextDiff& d)
{
    const auto edits = editsOf(d);
    return static_cast<std::size_t>(std::count_if(edits.begin(), edits.end(), [](Edit e) { return e != Edit::Keep; }));
}

TEST(DiffTest, RowsApplyToTheLeftGiveTheRight)
{
    std::mt19937 random(7);
    const std::vector<std::string> vocabulary{"await page.goto('/');", "  expect(x).toBe(1);", "", "}", "test('a', async () => {",
                                              "await  page.goto( '/' );", "const x = 1;"};
    for (int round = 0; round < 500; ++round) {
        std::string left, right;
        // Up to fourteen lines joined by newlines with no trailing one; the vocabulary holds
        // white-space variants of one statement and an empty line.
        for (int i = 0, n = static_cast<int>(random() % 15); i < n; ++i)
            left += vocabulary[random() % vocabulary.size()] + (i + 1 < n ? "\n" : "");
        for (int i = 0, n = static_cast<int>(random() % 15); i < n; ++i)
            right += vocabulary[random() % vocabulary.size()] + (i + 1 < n ? "\n" : "");
        const TextDiff exact = compareTexts(left, right, {.ignoreWhitespace = false});
        ASSERT_EQ(applyRows(exact), exact.rightLines) << left << "\n---\n" << right;
        const TextDiff loose = compareTexts(left, right);
        // Loose rows can keep lines that differ in white space, so the rebuilt text carries left
        // spellings and only its length is compared.
        ASSERT_EQ(applyRows(loose).size(), loose.rightLines.size());
        // Ignoring white space only ever finds more lines in common.
        ASSERT_LE(changesOf(loose), changesOf(exact));
    }
}

std::vector<std::string> marked(const std::string& line, const std::vector<Mark>& marks)
{
    std::vector<std::string> out;
    for (const Mark& m : marks)
        out.push_back(line.substr(m.begin, m.end - m.begin));
    return out;
}

using Texts = std::vector<std::string>;

TEST(DiffTest, KnownPairs)
{
    {
        const TextDiff d = compareTexts("a\nb\nc", "a\nb\nc");
        EXPECT_EQ(d.differences, 0u);
        EXPECT_EQ(d.rows.size(), 3u);
    }
    {
        // One changed line, with the differing words marked on each side.
        const TextDiff d = compareTexts("test('x', async ({ page }) => {\n  await page.getByRole('button').click();\n});",
                                        "test('x', async ({ page }) => {\n  await page.getByText('Save').click();\n});");
        ASSERT_EQ(d.rows.size(), 3u);
        EXPECT_EQ(d.differences, 1u);
        EXPECT_EQ(d.rows[1].kind, RowKind::Changed);
        EXPECT_EQ(marked(d.leftLines[1], d.rows[1].leftMarks), (Texts{"getByRole", "button"}));
        EXPECT_EQ(marked(d.rightLines[1], d.rows[1].rightMarks), (Texts{"getByText", "Save"}));
    }
    {
        // Neighbouring changed words make one mark.
        const TextDiff d = compareTexts("await expect(page).toHaveTitle('Home');", "expect(page).toHaveURL('/home');");
        ASSERT_EQ(d.rows.size(), 1u);
        EXPECT_EQ(marked(d.leftLines[0], d.rows[0].leftMarks), (Texts{"await", "toHaveTitle", "Home"}));
        EXPECT_EQ(marked(d.rightLines[0], d.rows[0].rightMarks), (Texts{"toHaveURL", "/home"}));
        const TextDiff words = compareTexts("a b c d", "a x y d");
        // The space between x and y falls inside a single mark, so adjacent changed words merge
        // along with the gap between them.
        EXPECT_EQ(marked(words.rightLines[0], words.rows[0].rightMarks), (Texts{"x y"}));
    }
    {
        // White space only: equal by default, a change when asked to look at it.
        const std::string left = "await page.goto('/');\n\nawait page.click('#go');";
        const std::string right = "  await page.goto( '/' );\nawait\tpage.click('#go');\n";
        const TextDiff loose = compareTexts(left, right);
        EXPECT_EQ(loose.differences, 0u);
        for (const DiffRow& r : loose.rows)
            EXPECT_TRUE(r.kind == RowKind::Same || r.kind == RowKind::Spacing);
        const TextDiff exact = compareTexts(left, right, {.ignoreWhitespace = false});
        EXPECT_EQ(exact.differences, 3u);
        EXPECT_EQ(exact.rows[0].kind, RowKind::Changed);
        EXPECT_TRUE(exact.rows[0].leftMarks.empty());  // only white space differs: nothing to mark
        // The right side gets no marks either.
        EXPECT_EQ(marked(exact.rightLines[0], exact.rows[0].rightMarks), Texts{});
    }
    {
        // Words stay apart: "const x" is not "constx".
        EXPECT_EQ(compareTexts("const x = 1;", "constx=1;").differences, 1u);
        // Spacing around and inside tokens is ignored by default, while the fused constx above
        // still counts as one difference.
        EXPECT_EQ(compareTexts("const x = 1;", "const   x=1 ;").differences, 0u);
    }
    {
        // Lines only on one side.
        const TextDiff d = compareTexts("a\nb\nc", "a\nc\nd");
        ASSERT_EQ(d.rows.size(), 4u);
        EXPECT_EQ(d.rows[1].kind, RowKind::Removed);
        // For "a\nb\nc" against "a\nc\nd" the rows are a, removed b, c, added d; left and right
        // hold line indexes.
        EXPECT_EQ(d.rows[1].left, 1u);
        EXPECT_EQ(d.rows[3].kind, RowKind::Added);
        EXPECT_EQ(d.rows[3].right, 2u);
        EXPECT_EQ(d.differences, 2u);
        EXPECT_EQ(compareTexts("", "x\ny").differences, 2u);  // an empty draft: one empty line
    }
    // A CRLF counts as one break, and a trailing newline leaves a final empty line.
    EXPECT_EQ(splitLines("a\r\nb\n"), (Texts{"a", "b", ""}));
}

} // namespace
} // namespace quorvel
