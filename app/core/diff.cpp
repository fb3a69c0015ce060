/*
 * Compares two texts line by line and marks the changed words inside changed lines. compareTexts
 * splits both texts into lines and gives each line an integer id through an Interner made for that
 * call; when white space is ignored, the id comes from the line's spacing-free form. It then runs
 * shortestEdit over those ids. shortestEdit trims the common head and tail, leaves out elements
 * with no equal on the other side, runs myers on the rest, puts the left-out elements back as
 * changes and orders each run of changes removals first. compareTexts pairs removed and inserted
 * lines into rows, and markWords repeats the comparison over word tokens for each pair.
 */
#include "core/diff.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace quorvel {

namespace {

// Myers' forward search over the whole of both sequences, with the script read back from the
// furthest points kept for each number of changes.
std::vector<Edit> myers(const std::vector<std::uint32_t>& A, const std::vector<std::uint32_t>& B)
{
    const auto n = static_cast<std::ptrdiff_t>(A.size());
    const auto m = static_cast<std::ptrdiff_t>(B.size());
    std::vector<Edit> script;
    // With one side empty the script is every element of A removed, then every element of B
    // inserted: n = 3, m = 0 gives three Removes.
    if (n == 0 || m == 0) {
        script.assign(static_cast<std::size_t>(n), Edit::Remove);
        script.insert(script.end(), static_cast<std::size_t>(m), Edit::Insert);
        return script;
    }
    // trace[d] keeps the furthest x on diagonals -d..d after d changes.
    const std::ptrdiff_t max = n + m;
    // v holds the furthest x on each diagonal k = x - y at index off + k; with off = max + 1, the
    // neighbours k - 1 and k + 1 of any k in -max..max fall within indexes 0 to 2 * max + 2.
    std::vector<std::ptrdiff_t> v(static_cast<std::size_t>(2 * max + 3), 0);
    const std::ptrdiff_t off = max + 1;
    auto at = [&](std::ptrdiff_t k) -> std::ptrdiff_t& { return v[static_cast<std::size_t>(off + k)]; };
    std::vector<std::vector<std::ptrdiff_t>> trace;
    std::ptrdiff_t found = -1;
    for (std::ptrdiff_t d = 0; d <= max && found < 0; ++d) {
        for (std::ptrdiff_t k = -d; k <= d; k += 2) {
            // Diagonal -d is reachable only by a step down from k + 1, and diagonal d only by a
            // step right from k - 1; in between, the neighbour that got further wins. At d = 0
            // this reads at(1), still 0, so the search starts at (0, 0).
            std::ptrdiff_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1)  // down: an insertion
                                                                                : at(k - 1) + 1;  // right: a removal
            std::ptrdiff_t y = x - k;
            while (x < n && y < m && A[static_cast<std::size_t>(x)] == B[static_cast<std::size_t>(y)]) {
                ++x;
                ++y;
            }
            at(k) = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
        // Later steps overwrite v, so each step's diagonals -d..d are copied; trace[d][k + d] is
        // the x that at(k) held.
        trace.emplace_back(v.begin() + (off - d), v.begin() + (off + d + 1));
    }
    // Walk back from (n, m), collecting the script in reverse.
    std::ptrdiff_t x = n, y = m;
    // Each step back applies the forward pass's choice to trace[d - 1], so it finds the same
    // predecessor diagonal the search used.
    for (std::ptrdiff_t d = found; d > 0; --d) {
        const auto& prev = trace[static_cast<std::size_t>(d - 1)];  // diagonals -(d-1)..(d-1)
        const auto before = [&](std::ptrdiff_t k) { return prev[static_cast<std::size_t>(k + d - 1)]; };
        const std::ptrdiff_t k = x - y;
        const bool down = k == -d || (k != d && before(k - 1) < before(k + 1));
        const std::ptrdiff_t prevK = down ? k + 1 : k - 1;
        const std::ptrdiff_t prevX = before(prevK);
        const std::ptrdiff_t prevY = prevX - prevK;
        // The single change lands one row or column past the predecessor, and the equal run leads
        // diagonally from there. With prevX = 2, prevY = 1, a down step and x = y = 4, two Keeps
        // reach (2, 2), then the Insert leads back to (2, 1).
        while (x > prevX && y > prevY) {  // the run of equal elements after the change
            script.push_back(Edit::Keep);
            --x;
            --y;
        }
        script.push_back(down ? Edit::Insert : Edit::Remove);
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        script.push_back(Edit::Keep);
        --x;
        --y;
    }
    std::reverse(script.begin(), script.end());
    return script;
}

} // namespace

std::vector<Edit> shortestEdit(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b)
{
    // The common head and tail need no search.
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    std::size_t tail = 0;
    // The tail is bounded by what the head left, so no element counts twice: a = [1, 1], b = [1]
    // gives head 1 and tail 0.
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const auto A = a.subspan(head, a.size() - head - tail);
    const auto B = b.subspan(head, b.size() - head - tail);

    // An element with no equal on the other side is a change in every script; leaving such
    // elements out of the search keeps the script shortest and makes the search short when the
    // two sides share little.
    const std::unordered_set<std::uint32_t> inA(A.begin(), A.end()), inB(B.begin(), B.end());
    // keptA and keptB record where each searched element sits in A or B; fa and fb hold those
    // elements in order.
    std::vector<std::size_t> keptA, keptB;
    std::vector<std::uint32_t> fa, fb;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (inB.count(A[i])) {
            keptA.push_back(i);
            fa.push_back(A[i]);
        }
    for (std::size_t j = 0; j < B.size(); ++j)
        if (inA.count(B[j])) {
            keptB.push_back(j);
            fb.push_back(B[j]);
        }

    std::vector<Edit> middle;
    std::size_t i = 0, j = 0, fi = 0, fj = 0;
    // Before each step that takes a searched element, the left-out elements before it on that side
    // go in as Removes or Inserts. A = [7, 5, 9], B = [6, 5, 8] gives fa = fb = [5], found at
    // index 1 on each side. myers returns one Keep, so middle becomes Remove, Insert, Keep, and
    // the trailing loops add Remove, Insert.
    for (const Edit e : myers(fa, fb)) {
        if (e != Edit::Insert) {
            for (; i < keptA[fi]; ++i)
                middle.push_back(Edit::Remove);
        }
        if (e != Edit::Remove) {
            for (; j < keptB[fj]; ++j)
                middle.push_back(Edit::Insert);
        }
        middle.push_back(e);
        if (e != Edit::Insert) {
            ++i;
            ++fi;
        }
        if (e != Edit::Remove) {
            ++j;
            ++fj;
        }
    }
    for (; i < A.size(); ++i)
        middle.push_back(Edit::Remove);
    for (; j < B.size(); ++j)
        middle.push_back(Edit::Insert);

    std::vector<Edit> out(head, Edit::Keep);
    out.reserve(head + middle.size() + tail);
    // Within each run of changes, removals first: the rows pair them up in order.
    for (std::size_t p = 0; p < middle.size();) {
        if (middle[p] == Edit::Keep) {
            out.push_back(Edit::Keep);
            ++p;
            continue;
        }
        std::size_t q = p, removes = 0, inserts = 0;
        for (; q < middle.size() && middle[q] != Edit::Keep; ++q)
            (middle[q] == Edit::Remove ? removes : inserts) += 1;
        out.insert(out.end(), removes, Edit::Remove);
        out.insert(out.end(), inserts, Edit::Insert);
        p = q;
    }
    out.insert(out.end(), tail, Edit::Keep);
    return out;
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool isWordChar(char c)
{
    // Bytes from 0x80 up count as word characters, so multi-byte UTF-8 sequences stay inside their
    // words.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The line as compared when white space is ignored: white space dropped, except one space
// between two word characters ("const x" stays apart from "constx").
std::string spacingFree(std::string_view line)
{
    // "  const  x = 1" becomes "const x=1". The leading spaces go because out is empty, and a
    // pending space survives only between two word characters.
    std::string out;
    bool pendingSpace = false;
    for (const char c : line) {
        if (isSpace(c)) {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace && !out.empty() && isWordChar(out.back()) && isWordChar(c))
            out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

bool isBlank(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), isSpace);
}

class Interner {
public:
    std::uint32_t operator()(const std::string& s)
    {
        // The new id is the map's size taken before the insert. try_emplace leaves an existing
        // entry alone, so ids run 0, 1, 2 in order of first sight, and equal strings from either
        // side share one id.
        return ids_.try_emplace(s, static_cast<std::uint32_t>(ids_.size())).first->second;
    }

private:
    std::unordered_map<std::string, std::uint32_t> ids_;
};

struct WordToken {
    std::size_t begin, end;
    bool space;
};

std::vector<WordToken> wordTokens(std::string_view line)
{
    // Runs of white space, runs of word characters and single other bytes become tokens: "ab+= c"
    // gives "ab", "+", "=", " ", "c".
    std::vector<WordToken> out;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t j = i + 1;
        if (isSpace(line[i])) {
            while (j < line.size() && isSpace(line[j]))
                ++j;
            out.push_back({i, j, true});
        } else if (isWordChar(line[i])) {
            while (j < line.size() && isWordChar(line[j]))
                ++j;
            out.push_back({i, j, false});
        } else {
            out.push_back({i, j, false});
        }
        i = j;
    }
    return out;
}

void addMark(std::vector<Mark>& marks, std::size_t begin, std::size_t end)
{
    // A mark starting where the last one ends extends it: [0, 3) then [3, 5) become [0, 5).
    if (!marks.empty() && marks.back().end == begin)
        marks.back().end = end;
    else
        marks.push_back({begin, end});
}

} // namespace

std::vector<std::string> splitLines(std::string_view text)
{
    // At least one line always comes out: "" gives one empty line, and "a\n" gives "a" and an
    // empty last line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

void markWords(std::string_view left, std::string_view right, bool ignoreWhitespace, std::vector<Mark>& leftMarks,
               std::vector<Mark>& rightMarks)
{
    auto lt = wordTokens(left), rt = wordTokens(right);
    // Erasing space tokens means a change of spacing alone marks nothing; otherwise they are
    // compared but mark skips them.
    if (ignoreWhitespace) {
        std::erase_if(lt, [](const WordToken& t) { return t.space; });
        std::erase_if(rt, [](const WordToken& t) { return t.space; });
    }
    Interner intern;
    std::vector<std::uint32_t> a, b;
    for (const auto& t : lt)
        a.push_back(intern(std::string(left.substr(t.begin, t.end - t.begin))));
    for (const auto& t : rt)
        b.push_back(intern(std::string(right.substr(t.begin, t.end - t.begin))));
    std::size_t i = 0, j = 0;
    // Marks of neighbouring changed words join up across the white space between them.
    auto mark = [](std::vector<Mark>& marks, const std::vector<WordToken>& tokens, std::size_t k) {
        const WordToken& t = tokens[k];
        if (t.space)
            return;
        if (!marks.empty() && k > 0 && marks.back().end <= t.begin) {
            const std::size_t gapStart = marks.back().end;
            bool onlySpace = true;
            for (std::size_t q = k; q-- > 0 && tokens[q].end > gapStart;)
                if (!tokens[q].space)
                    onlySpace = false;
            if (onlySpace) {
                marks.back().end = t.end;
                return;
            }
        }
        addMark(marks, t.begin, t.end);
    };
    // i and j index the filtered token lists, stepping with the script.
    for (const Edit e : shortestEdit(a, b)) {
        if (e == Edit::Keep) {
            ++i;
            ++j;
        } else if (e == Edit::Remove) {
            mark(leftMarks, lt, i++);
        } else {
            mark(rightMarks, rt, j++);
        }
    }
}

TextDiff compareTexts(std::string_view left, std::string_view right, DiffOptions options)
{
    TextDiff out;
    out.leftLines = splitLines(left);
    out.rightLines = splitLines(right);
    Interner intern;
    std::vector<std::uint32_t> a, b;
    a.reserve(out.leftLines.size());
    b.reserve(out.rightLines.size());
    // The original text stays in leftLines and rightLines; only the interned key is spacing-free.
    for (const auto& l : out.leftLines)
        a.push_back(intern(options.ignoreWhitespace ? spacingFree(l) : l));
    for (const auto& l : out.rightLines)
        b.push_back(intern(options.ignoreWhitespace ? spacingFree(l) : l));
    const std::vector<Edit> edits = shortestEdit(a, b);

    std::size_t i = 0, j = 0;
    for (std::size_t e = 0; e < edits.size();) {
        if (edits[e] == Edit::Keep) {
            out.rows.push_back({RowKind::Same, i++, j++, {}, {}});
            ++e;
            continue;
        }
        std::vector<std::size_t> removed, inserted;
        // i and j advance as lines are consumed, so removed and inserted hold 0-based line
        // numbers.
        for (; e < edits.size() && edits[e] != Edit::Keep; ++e)
            (edits[e] == Edit::Remove ? removed : inserted).push_back(edits[e] == Edit::Remove ? i++ : j++);
        // Blank lines all share one spacing-free key and match each other as Keep, so a blank line
        // here is unmatched. Its Spacing row goes before the run's other rows.
        if (options.ignoreWhitespace) {
            // Blank lines on one side only are spacing, shown but not counted or paired.
            std::vector<std::size_t> r2, i2;
            for (const std::size_t l : removed)
                (isBlank(out.leftLines[l]) ? void(out.rows.push_back({RowKind::Spacing, l, std::nullopt, {}, {}}))
                                           : r2.push_back(l));
            for (const std::size_t l : inserted)
                (isBlank(out.rightLines[l]) ? void(out.rows.push_back({RowKind::Spacing, std::nullopt, l, {}, {}}))
                                            : i2.push_back(l));
            removed.swap(r2);
            inserted.swap(i2);
        }
        // The p-th removal pairs with the p-th insertion; the surplus on the longer side becomes
        // Removed or Added rows.
        const std::size_t paired = std::min(removed.size(), inserted.size());
        for (std::size_t p = 0; p < paired; ++p) {
            DiffRow row{RowKind::Changed, removed[p], inserted[p], {}, {}};
            markWords(out.leftLines[removed[p]], out.rightLines[inserted[p]], options.ignoreWhitespace, row.leftMarks,
                      row.rightMarks);
            out.rows.push_back(std::move(row));
        }
        for (std::size_t p = paired; p < removed.size(); ++p)
            out.rows.push_back({RowKind::Removed, removed[p], std::nullopt, {}, {}});
        for (std::size_t p = paired; p < inserted.size(); ++p)
            out.rows.push_back({RowKind::Added, std::nullopt, inserted[p], {}, {}});
        // 3 removals and 1 insertion give one Changed and two Removed rows, so 3; Spacing rows add
        // nothing.
        out.differences += std::max(removed.size(), inserted.size());
    }
    return out;
}

} // namespace quorvel
