/*
 * Builds an inverted index over the course texts and answers ranked word queries against it. The
 * constructor turns each day's non-empty texts into entries, splits them into words with eachWord
 * and folds each word. It then stores a sorted, unique vocabulary whose posting ranges list the
 * entries that hold each word. find walks the vocabulary for each query term and keeps only
 * entries that matched every earlier term. snippet re-scans one entry to place a context line
 * around its first match, and suggest replaces unknown query words with near vocabulary words.
 */
#include "core/search.h"

#include "core/utf8.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace quorvel::search {

namespace {

// ASCII is tested directly; other code points use ICU, which accepts letters, digits and the three
// kinds of combining mark, so an accented letter written as base plus mark stays one word.
bool isWordChar(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    const auto type = u_charType(static_cast<UChar32>(c));
    return u_isalnum(static_cast<UChar32>(c)) || type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK
        || type == U_ENCLOSING_MARK;
}

std::string folded(std::string_view word)
{
    // The fast path only lowercases A to Z. Any non-ASCII byte sends the word through ICU full
    // case folding instead, and that can change its byte length: "ß" folds to "ss".
    const bool ascii = std::ranges::all_of(word, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string out(word);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    auto units = icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<std::int32_t>(word.size())));
    units.foldCase(U_FOLD_CASE_DEFAULT);
    std::string out;
    units.toUTF8String(out);
    return out;
}

struct WordSpan {
    std::size_t begin;
    std::size_t end;
};

// The words of a text as byte ranges.
template <typename F>
void eachWord(std::string_view text, F&& f)
{
    // start holds the byte offset of the word being read, or npos between words. Invalid UTF-8
    // counts as a non-word character and ends a word. The spans refer to the unfolded text, so
    // snippet can mark original bytes.
    std::size_t pos = 0;
    std::size_t start = std::string_view::npos;
    while (pos < text.size()) {
        const auto d = utf8::decode(text, pos);
        const bool w = d.valid && isWordChar(d.codePoint);
        if (w && start == std::string_view::npos)
            start = pos;
        if (!w && start != std::string_view::npos) {
            f(WordSpan{start, pos});
            start = std::string_view::npos;
        }
        pos += d.length;
    }
    // A word that runs to the end of the text is still reported.
    if (start != std::string_view::npos)
        f(WordSpan{start, text.size()});
}

int fieldWeight(Field field)
{
    // find adds this weight once per candidate. Term scores come in multiples of 10 and the weight
    // is at most 6, so the weight only breaks ties between equal match scores: a title with a
    // prefix match scores 20 + 6 = 26, which is below a paragraph with a whole-word match at 30 +
    // 2 = 32.
    switch (field) {
    case Field::Title: return 6;
    case Field::Topic:
    case Field::Heading: return 5;
    case Field::Quiz:
    case Field::Task:
    case Field::Exercise:
    case Field::Fill: return 3;
    case Field::Paragraph: return 2;
    case Field::Code: return 1;
    }
    return 0;
}

// 3 whole word, 2 prefix, 1 inside, 0 none.
int matchClass(std::string_view word, std::string_view term)
{
    if (word == term)
        return 3;
    if (word.starts_with(term))
        return 2;
    // The length is counted in bytes, and the same three-byte threshold applies in find and
    // suggest.
    if (term.size() >= 3 && word.find(term) != std::string_view::npos)
        return 1;
    return 0;
}

std::vector<std::string> queryTerms(std::string_view query)
{
    auto terms = words(query);
    // Sorting and removing duplicates makes the order and repetition of query words irrelevant:
    // "run test run" gives {"run", "test"}.
    std::sort(terms.begin(), terms.end());
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    return terms;
}

// The edit distance of `a` and `b` (insertions, deletions, substitutions and swaps of two
// neighbours, each one edit), or `limit + 1` once it is sure to exceed `limit`.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit)
{
    // The distance is computed over bytes. A differing non-ASCII character can therefore cost more
    // than one edit.
    const std::size_t n = a.size(), m = b.size();
    if ((n > m ? n - m : m - n) > limit)
        return limit + 1;
    // Three rolling rows are kept: before is two rows back, which the swap case needs; prev is the
    // previous row; row is being filled. After each row the swaps rotate them, and row reuses the
    // oldest buffer.
    std::vector<std::size_t> before(m + 1), prev(m + 1), row(m + 1);
    std::iota(prev.begin(), prev.end(), std::size_t{0});
    for (std::size_t i = 1; i <= n; ++i) {
        row[0] = i;
        std::size_t least = row[0];
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({prev[j] + 1, row[j - 1] + 1, prev[j - 1] + cost});
            // A swap of neighbours, as in "ab" against "ba": the cost is taken from two rows and
            // two columns back, plus one.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
            least = std::min(least, row[j]);
        }
        // When every cell of a row exceeds the limit the search stops early. For "cat" against
        // "dog" with limit 1, the first row already has a minimum of 1, and the second has a
        // minimum of 2.
        if (least > limit)
            return limit + 1;
        before.swap(prev);
        prev.swap(row);
    }
    return prev[m];
}

} // namespace

bool onPracticeTab(Field field)
{
    return field == Field::Quiz || field == Field::Fill || field == Field::Exercise || field == Field::Task;
}

std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> out;
    eachWord(text, [&](WordSpan s) { out.push_back(folded(text.substr(s.begin, s.end - s.begin))); });
    return out;
}

std::optional<std::size_t> topicSection(const Day& day, std::size_t topic)
{
    if (topic >= day.topics.size())
        return std::nullopt;
    static const std::string_view kCommon[] = {"the", "and", "for", "with", "what", "why", "how",
                                               "your", "you", "are", "from", "into", "when", "one", "its"};
    // Drops words shorter than three bytes and the listed common words, so such words never add to
    // a score.
    auto meaningful = [](std::vector<std::string> ws) {
        std::erase_if(ws, [](const std::string& w) {
            return w.size() < 3 || std::ranges::find(kCommon, std::string_view(w)) != std::end(kCommon);
        });
        return ws;
    };
    // Both ways round, so that "automate" and "automated" meet; a plural's stem ("tests") too.
    auto stem = [](std::string_view w) { return w.size() > 4 && w.back() == 's' ? w.substr(0, w.size() - 1) : w; };
    const auto topicWords = meaningful(words(day.topics[topic]));
    // Each topic word scores the best it reaches against any word of the other text: 3 for an
    // equal word and 2 when either word starts with the other's stem. The scores are summed, and a
    // topic word that appears twice counts twice.
    auto overlap = [&](const std::vector<std::string>& other) {
        int score = 0;
        for (const auto& t : topicWords) {
            int wordScore = 0;
            for (const auto& h : other) {
                if (h == t)
                    wordScore = std::max(wordScore, 3);
                else if (h.starts_with(stem(t)) || t.starts_with(stem(h)))
                    wordScore = std::max(wordScore, 2);
            }
            score += wordScore;
        }
        return score;
    };
    // Headings first; the paragraph only tells apart headings that share nothing with the topic.
    std::optional<std::size_t> best;
    int bestScore = 0;
    for (std::size_t s = 0; s < day.lesson.size(); ++s) {
        // The heading overlap is weighted by 100, so it decides as long as the paragraph overlap
        // stays below 100. For the topic "Automated tests" and the heading "Automate tests",
        // "automated" starts with "automate" for 2 and "tests" is equal for 3, which gives 500
        // plus the paragraph score.
        const int score = 100 * overlap(meaningful(words(day.lesson[s].h))) + overlap(meaningful(words(day.lesson[s].p)));
        // Strict comparison keeps the first of equal sections. Because bestScore starts at 0, a
        // day where no section shares anything returns nullopt.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

Index::Index(const std::vector<Day>& days)
{
    auto add = [this](const Day& day, Field field, std::size_t item, std::string text) {
        // Empty texts get no entry. Fill and task texts always contain a newline, so they are
        // never empty.
        if (!text.empty())
            entries_.push_back({day.day, field, static_cast<std::int32_t>(item), std::move(text)});
    };
    auto joined = [](std::string head, const std::vector<std::string>& lines) {
        for (const auto& line : lines)
            head += (head.empty() ? "" : "\n") + line;
        return head;
    };
    for (const Day& day : days) {
        add(day, Field::Title, 0, day.title);
        for (std::size_t i = 0; i < day.topics.size(); ++i)
            add(day, Field::Topic, i, day.topics[i]);
        for (std::size_t i = 0; i < day.lesson.size(); ++i) {
            add(day, Field::Heading, i, day.lesson[i].h);
            add(day, Field::Paragraph, i, day.lesson[i].p);
            if (day.lesson[i].code)
                add(day, Field::Code, i, *day.lesson[i].code);
        }
        for (std::size_t i = 0; i < day.quiz.size(); ++i)
            add(day, Field::Quiz, i, day.quiz[i].q);
        for (std::size_t i = 0; i < day.fill.size(); ++i)
            add(day, Field::Fill, i, day.fill[i].prompt + "\n" + day.fill[i].code);
        add(day, Field::Exercise, 0, joined(day.exercise.task, day.exercise.steps));
        for (std::size_t i = 0; i < day.tasks.size(); ++i)
            add(day, Field::Task, i, joined(day.tasks[i].title + "\n" + day.tasks[i].scenario, day.tasks[i].steps));
    }

    // Word -> entries, each entry once per word (entries are visited in order).
    std::unordered_map<std::string, std::uint32_t> ids;
    std::vector<std::string> byId;
    std::vector<std::vector<std::uint32_t>> lists;
    // Entries are visited in ascending order and all words of one entry are visited before the
    // next entry. Comparing with list.back() is therefore enough to store each entry once per word
    // and keep every list ascending.
    for (std::uint32_t e = 0; e < entries_.size(); ++e) {
        const std::string_view text = entries_[e].text;
        eachWord(text, [&](WordSpan s) {
            auto word = folded(text.substr(s.begin, s.end - s.begin));
            // Words get temporary ids in the order they are first seen; byId keeps a copy of each
            // word for the sort below.
            auto [it, fresh] = ids.try_emplace(std::move(word), static_cast<std::uint32_t>(byId.size()));
            if (fresh) {
                byId.push_back(it->first);
                lists.emplace_back();
            }
            auto& list = lists[it->second];
            if (list.empty() || list.back() != e)
                list.push_back(e);
        });
    }
    std::vector<std::uint32_t> order(byId.size());
    std::iota(order.begin(), order.end(), 0u);
    // The vocabulary is sorted by word, and the posting lists are laid out in that order. Word w's
    // entries are postings_[postingStart_[w], postingStart_[w + 1]), which is why one extra start
    // is appended at the end.
    std::sort(order.begin(), order.end(), [&](auto a, auto b) { return byId[a] < byId[b]; });
    vocabulary_.reserve(order.size());
    postingStart_.reserve(order.size() + 1);
    for (const auto id : order) {
        vocabulary_.push_back(std::move(byId[id]));
        postingStart_.push_back(static_cast<std::uint32_t>(postings_.size()));
        postings_.insert(postings_.end(), lists[id].begin(), lists[id].end());
    }
    postingStart_.push_back(static_cast<std::uint32_t>(postings_.size()));
}

Results Index::find(std::string_view query, std::size_t limit) const
{
    Results results;
    const auto terms = queryTerms(query);
    if (terms.empty())
        return results;

    const std::size_t n = entries_.size();
    // The three per-entry arrays are indexed by entry number and sized once. touched lists the
    // entries reached by the current term, so that resetting best only costs their number.
    std::vector<std::uint8_t> best(n, 0);       // the best class of the current term per entry
    std::vector<std::uint8_t> matched(n, 0);    // how many terms an entry has matched so far
    std::vector<std::int32_t> score(n, 0);
    std::vector<std::uint32_t> touched;
    std::vector<std::uint32_t> candidates;

    for (std::size_t k = 0; k < terms.size(); ++k) {
        const std::string& term = terms[k];
        touched.clear();
        auto visit = [&](std::size_t w, int cls) {
            for (auto p = postingStart_[w]; p < postingStart_[w + 1]; ++p) {
                const auto e = postings_[p];
                // An entry is eligible only if it matched all k earlier terms, which makes the
                // query a conjunction. It is also skipped when it already holds an equal or better
                // class for this term.
                if (matched[e] != k || best[e] >= cls)
                    continue;
                if (best[e] == 0)
                    touched.push_back(e);
                best[e] = static_cast<std::uint8_t>(cls);
            }
        };
        // Whole words and prefixes: one range of the sorted vocabulary.
        const auto first = std::lower_bound(vocabulary_.begin(), vocabulary_.end(), term);
        auto w = first;
        for (; w != vocabulary_.end() && w->starts_with(term); ++w)
            visit(static_cast<std::size_t>(w - vocabulary_.begin()), *w == term ? 3 : 2);
        // Inside words (the whole-word and prefix range is done already).
        if (term.size() >= 3) {
            const auto rangeBegin = static_cast<std::size_t>(first - vocabulary_.begin());
            const auto rangeEnd = static_cast<std::size_t>(w - vocabulary_.begin());
            for (std::size_t i = 0; i < vocabulary_.size(); ++i) {
                // Jumps over the prefix run; the loop's ++i then continues at rangeEnd.
                if (i == rangeBegin && rangeEnd > rangeBegin) {
                    i = rangeEnd - 1;
                    continue;
                }
                if (vocabulary_[i].size() > term.size() && vocabulary_[i].find(term) != std::string::npos)
                    visit(i, 1);
            }
        }
        // Each touched entry now counts as matching k + 1 terms and gains 10 times its class; best
        // is reset for the next term.
        for (const auto e : touched) {
            matched[e] = static_cast<std::uint8_t>(k + 1);
            score[e] += best[e] * 10;
            best[e] = 0;
        }
        if (k + 1 == terms.size())
            candidates = touched;
        // A term that reaches no eligible entry means nothing can match all terms, so the results
        // stay empty with a total of 0.
        if (touched.empty())
            return results;
    }

    for (const auto e : candidates)
        score[e] += fieldWeight(entries_[e].field);
    results.total = candidates.size();
    // Ties are broken by the lower entry number, which keeps the order of construction. With a
    // limit of 0 no hits are kept, but total still counts every match.
    auto better = [&](std::uint32_t a, std::uint32_t b) { return score[a] != score[b] ? score[a] > score[b] : a < b; };
    const std::size_t kept = std::min(limit, candidates.size());
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(kept), candidates.end(), better);
    candidates.resize(kept);

    // Group by day, days in the order of their best hit.
    for (const auto e : candidates) {
        const auto day = entries_[e].day;
        // Candidates arrive best first, so each day is created at its best hit, and the hits
        // within a day stay in score order.
        auto it = std::find_if(results.days.begin(), results.days.end(), [&](const DayHits& d) { return d.day == day; });
        if (it == results.days.end()) {
            results.days.push_back({day, {}});
            it = results.days.end() - 1;
        }
        it->hits.push_back({e, score[e]});
    }
    return results;
}

Snippet Index::snippet(std::uint32_t entry, std::string_view query, std::size_t width) const
{
    Snippet out;
    if (entry >= entries_.size())
        return out;
    const std::string_view text = entries_[entry].text;
    const auto terms = queryTerms(query);

    std::vector<WordSpan> marks;
    // Words are marked with matchClass, which uses the same rules as find, including matches
    // inside a word for terms of three bytes or more. Without a mark, the anchor is the start of
    // the text.
    eachWord(text, [&](WordSpan s) {
        const auto word = folded(text.substr(s.begin, s.end - s.begin));
        for (const auto& term : terms) {
            if (matchClass(word, term) > 0) {
                marks.push_back(s);
                break;
            }
        }
    });
    const std::size_t anchor = marks.empty() ? 0 : marks.front().begin;

    // The line that holds the first match.
    const std::size_t newline = anchor == 0 ? std::string_view::npos : text.rfind('\n', anchor - 1);
    const std::size_t lineBegin = newline == std::string_view::npos ? 0 : newline + 1;
    std::size_t lineEnd = text.find('\n', anchor);
    if (lineEnd == std::string_view::npos)
        lineEnd = text.size();

    // Characters (not bytes) around the anchor: a third of the width before it.
    auto back = [&](std::size_t pos, std::size_t chars) {
        while (pos > lineBegin && chars > 0) {
            --pos;
            // Steps back over UTF-8 continuation bytes (10xxxxxx) so that one code point counts as
            // one character.
            while (pos > lineBegin && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
                --pos;
            --chars;
        }
        return pos;
    };
    auto forward = [&](std::size_t pos, std::size_t chars) {
        while (pos < lineEnd && chars > 0) {
            pos += utf8::decode(text, pos).length;
            --chars;
        }
        return std::min(pos, lineEnd);
    };
    std::size_t begin = back(anchor, width / 3);
    std::size_t end = forward(begin, width);
    // When the window reaches the end of the line, it is pulled back to fill the width. With a
    // width of 90 and an anchor at character 100 of a 120-character line, begin is first 70 and
    // end is 120; back(120, 90) gives 30, so the snippet shows characters 30 to 120.
    if (end == lineEnd)
        begin = std::min(begin, back(lineEnd, width));
    // Cut at white space where one is near.
    if (begin > lineBegin) {
        // Starts just after the first space at or after begin, but only if that space lies before
        // the anchor, so the first word is whole and the match stays visible.
        const auto space = text.find(' ', begin);
        if (space != std::string_view::npos && space < anchor)
            begin = space + 1;
    }
    if (end < lineEnd) {
        const auto space = text.rfind(' ', end);
        if (space != std::string_view::npos && space > anchor)
            end = space;
    }
    // Leading white space of a code line is not context.
    while (begin < anchor && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    // Both flags refer to the whole entry text, so they are set whenever another line precedes or
    // follows the snippet.
    out.cutBefore = begin > 0;
    out.cutAfter = end < text.size();
    out.text = std::string(text.substr(begin, end - begin));
    for (const auto& m : marks) {
        // Only marks that lie entirely inside the snippet are kept, made relative to begin.
        if (m.begin >= begin && m.end <= end)
            out.marks.emplace_back(m.begin - begin, m.end - begin);
    }
    return out;
}

std::optional<std::string> Index::suggest(std::string_view query) const
{
    // words is used instead of queryTerms so that the suggestion keeps the query's order and any
    // repeated words.
    const auto terms = words(query);
    if (terms.empty())
        return std::nullopt;
    std::string out;
    bool changed = false;
    for (const std::string& term : terms) {
        std::string chosen = term;
        const auto first = std::lower_bound(vocabulary_.begin(), vocabulary_.end(), term);
        // A word counts as known when a vocabulary word starts with it (the equal word included)
        // or, for three bytes or more, contains it.
        bool known = first != vocabulary_.end() && first->starts_with(term);
        for (std::size_t i = 0; !known && term.size() >= 3 && i < vocabulary_.size(); ++i)
            known = vocabulary_[i].find(term) != std::string::npos;
        if (!known) {
            // A short unknown word cannot be corrected, so no suggestion is made at all.
            if (term.size() < 3)
                return std::nullopt;
            const std::size_t limit = term.size() <= 4 ? 1 : 2;
            std::size_t bestDistance = limit + 1;
            std::uint32_t bestCount = 0;
            for (std::size_t i = 0; i < vocabulary_.size(); ++i) {
                const std::string& word = vocabulary_[i];
                if (word.size() < 3)
                    continue;
                const std::size_t d = editDistance(term, word, limit);
                const std::uint32_t count = postingStart_[i + 1] - postingStart_[i];
                // The nearest word wins; on equal distance, the one held by more entries wins;
                // among equal counts, the first in sorted order. The d <= limit test keeps words
                // beyond the limit from being chosen for their counts. For example, "asert" (limit
                // 2) reaches "assert" with one insertion.
                if (d < bestDistance || (d == bestDistance && d <= limit && count > bestCount)) {
                    bestDistance = d;
                    bestCount = count;
                    chosen = word;
                }
            }
            if (bestDistance > limit)
                return std::nullopt;
            changed = true;
        }
        if (!out.empty())
            out += ' ';
        out += chosen;
    }
    // When every word was known, the query needs no change and nothing is suggested.
    if (!changed)
        return std::nullopt;
    return out;
}

} // namespace quorvel::search
