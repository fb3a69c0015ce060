#pragma once
// Finding text in the course: an index of the words of day titles, topics, lesson headings,
// paragraphs and code, quiz questions, fill-in prompts and code, and the texts of the mini
// project and the practice tasks; queries matched with Unicode case folding, ranked with
// whole-word and prefix matches first, and grouped by day.
#include "core/course.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::search {

// Where a text stands in its day.
enum class Field : std::uint8_t {
    Title,      // the day's title
    Topic,      // topics[item]
    Heading,    // lesson[item].h
    Paragraph,  // lesson[item].p
    Code,       // lesson[item].code
    Quiz,       // quiz[item].q
    Fill,       // practice.fill[item]: prompt and code
    Exercise,   // exercise: task and steps
    Task,       // practice.tasks[item]: title, scenario and steps
};

// True for the fields shown on the "Practice" tab.
bool onPracticeTab(Field field);

struct Entry {
    std::int64_t day = 0;
    Field field = Field::Title;
    std::int32_t item = 0;
    std::string text;  // UTF-8
};

struct Hit {
    std::uint32_t entry = 0;  // index into Index::entries()
    std::int32_t score = 0;
};

struct DayHits {
    std::int64_t day = 0;
    std::vector<Hit> hits;  // best first
};

struct Results {
    std::vector<DayHits> days;  // the day with the best hit first
    std::size_t total = 0;      // matching entries, also those beyond the limit
};

// A line of context around the first match of an entry, with the matching words marked.
struct Snippet {
    std::string text;                                          // UTF-8, one line
    std::vector<std::pair<std::size_t, std::size_t>> marks;   // [begin, end) byte offsets into text
    bool cutBefore = false;
    bool cutAfter = false;
};

// The case-folded words of a text (Unicode default full case folding), in order. A word is a
// run of letters, digits, marks, "_" and "$".
std::vector<std::string> words(std::string_view text);

// The lesson section a topic of the day points to: the section whose heading shares the most
// words with the topic (a whole word counts more than one word beginning the other; short
// and common words do not count), then, among headings that share nothing, the section whose
// paragraph shares the most; the first of equals; none when nothing is shared.
std::optional<std::size_t> topicSection(const Day& day, std::size_t topic);

class Index {
public:
    Index() = default;
    explicit Index(const std::vector<Day>& days);

    // The entries matching every word of `query` (as a whole word, a word prefix, or, for words
    // of three characters or more, inside a word), at most `limit` of them, best first, grouped
    // by day. A whole-word match outranks a prefix, a prefix outranks a match inside a word;
    // among equals, titles, topics and headings come before paragraphs and code.
    Results find(std::string_view query, std::size_t limit = 100) const;

    // For a query that finds nothing because of a typo: the query with each word that no entry
    // holds (as a whole word, a prefix or inside a word) replaced by the nearest word of the
    // course (at most one edit for words of up to four characters, two for longer ones; a
    // swap of two neighbours is one edit; the more frequent word among equals). Nothing when
    // every word is known or a word has no near one.
    std::optional<std::string> suggest(std::string_view query) const;
    // A line of at most about `width` characters around the first match of `query` in the entry.
    Snippet snippet(std::uint32_t entry, std::string_view query, std::size_t width = 90) const;

    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t vocabularySize() const { return vocabulary_.size(); }

private:
    std::vector<Entry> entries_;
    std::vector<std::string> vocabulary_;        // sorted, unique
    std::vector<std::uint32_t> postingStart_;    // per word, into postings_; one more at the end
    std::vector<std::uint32_t> postings_;        // entry numbers, ascending per word
};

} // namespace quorvel::search
