// Reading the course document's text straight into its records, with no JSON tree in between.
//
// The reader accepts exactly the texts that parseJsonText accepts and reads them by the rules of
// the record readers in course.cpp (fields.h): a repeated member takes its last value, unknown
// members are only checked to be JSON, null counts as absent. A record is judged once its object
// is closed, in the order of its readers, so that the first violation reported is the one the
// tree's readers would report; the rest of the text is still read, because a text that is not
// JSON is refused as such wherever the violation stands.
#include "core/course.h"

#include "core/fields.h"
#include "core/utf8.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace quorvel {

namespace {

// The text is not JSON as parseJsonText reads it: the reader stops at once.
struct NotJson {
    std::size_t offset;
};

// Where a value sits, made into its key path text only when the value fails.
struct Where {
    const Where* parent = nullptr;
    std::string_view key;  // a member of the parent, or the root's name
    std::size_t index = 0;
    bool element = false;  // an element of the parent rather than a member

    Where member(std::string_view name) const { return {this, name, 0, false}; }
    Where at(std::size_t i) const { return {this, {}, i, true}; }

    std::string text() const
    {
        if (!parent)
            return std::string(key);
        std::string out = parent->text();
        if (element) {
            out += '[';
            out += std::to_string(index);
            out += ']';
        } else {
            out += '.';
            out += key;
        }
        return out;
    }
    std::string problem(std::string_view what) const
    {
        std::string out = text();
        out += ": ";
        out += what;
        return out;
    }
};

// What a member held when its object closed: nothing (absent or null), a value of its kind, or
// a value of another kind.
enum class Got : std::uint8_t { Nothing, Value, Mistyped };

struct TextSlot {
    Got got = Got::Nothing;
    std::string value;
};

struct NumberSlot {
    Got got = Got::Nothing;
    std::optional<std::int64_t> value;  // empty: outside the signed 64-bit range
};

struct TextsSlot {
    Got got = Got::Nothing;
    std::vector<std::string> values;
};

// A record, or the first violation found in it (its key path included).
template <typename T>
struct Read {
    T value;
    std::string error;
};

template <typename T>
struct RecordsSlot {
    Got got = Got::Nothing;
    std::vector<T> values;
    std::string error;  // the first failing element's
};

template <typename T>
struct RecordSlot {
    Got got = Got::Nothing;
    T value;
    std::string error;
};

// Judges the members of one closed object in the order of its reader, keeping the first
// violation. Once one is kept, the later checks do nothing.
class Judge {
public:
    explicit Judge(const Where& where) : where_(where) {}

    void text(TextSlot& slot, std::string_view key, std::string& out)
    {
        if (ok() && missing(slot.got, key))
            return;
        text(slot, key, out, {});
    }
    void text(TextSlot& slot, std::string_view key, std::string& out, std::string_view fallback)
    {
        if (!ok())
            return;
        if (slot.got == Got::Mistyped)
            return fail(key, "expected a text");
        out = slot.got == Got::Value ? std::move(slot.value) : std::string(fallback);
    }
    void optionalText(TextSlot& slot, std::string_view key, std::optional<std::string>& out)
    {
        if (!ok())
            return;
        if (slot.got == Got::Mistyped)
            return fail(key, "expected a text");
        if (slot.got == Got::Value)
            out = std::move(slot.value);
    }
    void number(const NumberSlot& slot, std::string_view key, std::int64_t& out)
    {
        if (ok() && !missing(slot.got, key))
            number(slot, key, out, 0);
    }
    void number(const NumberSlot& slot, std::string_view key, std::int64_t& out, std::int64_t fallback)
    {
        if (!ok())
            return;
        if (slot.got == Got::Mistyped)
            return fail(key, "expected a number");
        if (slot.got == Got::Nothing) {
            out = fallback;
        } else if (!slot.value) {
            fail(key, "number out of the 64-bit range");
        } else {
            out = *slot.value;
        }
    }
    void texts(TextsSlot& slot, std::string_view key, detail::Presence presence, std::vector<std::string>& out)
    {
        if (!ok() || (presence == detail::Presence::Required && missing(slot.got, key)))
            return;
        if (slot.got == Got::Mistyped)
            return fail(key, "expected an array");
        out = std::move(slot.values);
        out.shrink_to_fit();
    }
    template <typename T>
    void records(RecordsSlot<T>& slot, std::string_view key, detail::Presence presence, std::vector<T>& out)
    {
        if (!ok() || (presence == detail::Presence::Required && missing(slot.got, key)))
            return;
        if (slot.got == Got::Mistyped)
            return fail(key, "expected an array");
        if (!slot.error.empty()) {
            error = std::move(slot.error);
            return;
        }
        out = std::move(slot.values);
        out.shrink_to_fit();
    }
    // A record that must be there (required), or that may be absent: `out` stays as it was.
    template <typename T>
    bool record(RecordSlot<T>& slot, std::string_view key, detail::Presence presence, T& out)
    {
        if (!ok() || (presence == detail::Presence::Required && missing(slot.got, key)))
            return false;
        if (slot.got == Got::Mistyped) {
            fail(key, "expected an object");
            return false;
        }
        if (slot.got == Got::Nothing)
            return false;
        if (!slot.error.empty()) {
            error = std::move(slot.error);
            return false;
        }
        out = std::move(slot.value);
        return true;
    }

    bool ok() const { return error.empty(); }

    std::string error;

private:
    bool missing(Got got, std::string_view key)
    {
        if (got != Got::Nothing)
            return false;
        fail(key, "missing");
        return true;
    }
    void fail(std::string_view key, std::string_view problem) { error = where_.member(key).problem(problem); }

    const Where& where_;
};

// The members of a day's practice object.
struct Practice {
    std::vector<Fill> fill;
    std::vector<Task> tasks;
};

// A JSON number as the tree's parser keeps it: an unsigned or signed integer where it fits,
// else a double.
struct Number {
    enum class Kind : std::uint8_t { Unsigned, Integer, Float } kind = Kind::Unsigned;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double d = 0;
};

// The same cut to an integer as detail::cutToInteger.
std::optional<std::int64_t> cutToInteger(const Number& n)
{
    using Limits = std::numeric_limits<std::int64_t>;
    switch (n.kind) {
    case Number::Kind::Unsigned:
        if (n.u > static_cast<std::uint64_t>(Limits::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(n.u);
    case Number::Kind::Integer:
        return n.i;
    case Number::Kind::Float:
        break;
    }
    constexpr double kBound = 9223372036854775808.0;
    const double cut = std::trunc(n.d);
    if (!(cut >= -kBound && cut < kBound))
        return std::nullopt;
    return static_cast<std::int64_t>(cut);
}

// Bytes that end a plain run inside a string: the quote, the backslash, control characters and
// every byte of a multi-byte sequence (checked one sequence at a time).
constexpr bool isPlain(unsigned char c)
{
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// Eight bytes at once: nonzero when any of them is not plain; the lowest flagged byte is the
// first that is not.
inline std::uint64_t notPlain(std::uint64_t w)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const auto zeroIn = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    return zeroIn(w ^ (kOnes * '"')) | zeroIn(w ^ (kOnes * '\\')) | ((w - kOnes * 0x20) & ~w & kHighs)
        | (w & kHighs);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class CourseReader {
public:
    explicit CourseReader(std::string_view text) : text_(text), p_(text.data()), end_(text.data() + text.size())
    {
        if (text.substr(0, 3) == "\xEF\xBB\xBF") // a byte-order mark, which the JSON parser passes over
            p_ += 3;
    }

    // The days in document order; `error` gets the first violation of the format, if any.
    std::vector<Day> days(std::string& error)
    {
        const Where root{nullptr, "days"};
        std::vector<Day> days;
        space();
        if (peek() != '[') {
            skip();
            error = root.problem("expected an array");
        } else {
            elements([&](std::size_t i) {
                const Where where = root.at(i);
                if (peek() != '{') {
                    skip();
                    if (error.empty())
                        error = where.problem("expected an object");
                    return;
                }
                Read<Day> day = readDay(where);
                if (!error.empty())
                    return;
                if (!day.error.empty())
                    error = std::move(day.error);
                else
                    days.push_back(std::move(day.value));
            });
        }
        space();
        if (p_ != end_) {
            // The JSON parser takes a NUL byte between tokens for the end of the text; what
            // follows it is still held to being UTF-8 and to the nesting limit.
            const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
            if (*p_ != '\0' || !isValidUtf8(rest) || nestsDeeperThan(rest, kMaxJsonDepth))
                fail();
        }
        return days;
    }

private:
    [[noreturn]] void fail() const { throw NotJson{static_cast<std::size_t>(p_ - text_.data())}; }

    int peek() const { return p_ < end_ ? static_cast<unsigned char>(*p_) : -1; }

    void space()
    {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    void literal(std::string_view word)
    {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
            fail();
        p_ += word.size();
    }

    // Consumes a null (after white space) and says so; else consumes nothing.
    bool null()
    {
        space();
        if (peek() != 'n')
            return false;
        literal("null");
        return true;
    }

    // The members of an object (after white space): `member(key)` reads each value, the key a
    // view that stays valid until the value is read.
    template <typename F>
    void members(F&& member)
    {
        space();
        if (peek() != '{')
            fail();
        ++p_;
        deeper();
        space();
        if (peek() == '}') {
            ++p_;
            --depth_;
            return;
        }
        for (;;) {
            space();
            if (peek() != '"')
                fail();
            const std::string_view name = key();
            space();
            if (peek() != ':')
                fail();
            ++p_;
            member(name);
            space();
            if (peek() == ',') {
                ++p_;
                continue;
            }
            if (peek() != '}')
                fail();
            ++p_;
            --depth_;
            return;
        }
    }

    // The elements of an array (after white space): `element(i)` reads each.
    template <typename F>
    void elements(F&& element)
    {
        space();
        if (peek() != '[')
            fail();
        ++p_;
        deeper();
        space();
        if (peek() == ']') {
            ++p_;
            --depth_;
            return;
        }
        for (std::size_t i = 0;; ++i) {
            space();
            element(i);
            space();
            if (peek() == ',') {
                ++p_;
                continue;
            }
            if (peek() != ']')
                fail();
            ++p_;
            --depth_;
            return;
        }
    }

    void deeper()
    {
        if (++depth_ > kMaxJsonDepth)
            fail();
    }

    // A string (at its opening quote), decoded into `out` when it is given. A text of one plain
    // run is copied as it stands; one with escapes or multi-byte characters is decoded into the
    // scratch buffer first, so that `out` is allocated once at its size.
    void string(std::string* out)
    {
        ++p_;
        bool pieces = false;
        for (;;) {
            const char* run = p_;
            while (end_ - p_ >= 8) {
                std::uint64_t w;
                std::memcpy(&w, p_, 8);
                const std::uint64_t flags = notPlain(w);
                if (flags) {
                    if constexpr (std::endian::native == std::endian::little)
                        p_ += std::countr_zero(flags) / 8;
                    break;
                }
                p_ += 8;
            }
            while (p_ < end_ && isPlain(static_cast<unsigned char>(*p_)))
                ++p_;
            if (p_ == end_)
                fail();
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                if (out && pieces) {
                    scratch_.append(run, p_);
                    *out = scratch_;
                } else if (out) {
                    out->append(run, p_);
                }
                ++p_;
                return;
            }
            if (out) {
                if (!pieces)
                    scratch_.clear();
                scratch_.append(run, p_);
            }
            pieces = true;
            if (c == '\\') {
                escape(out ? &scratch_ : nullptr);
            } else if (c >= 0x80) {
                const utf8::Decoded d = utf8::decode(text_, static_cast<std::size_t>(p_ - text_.data()));
                if (!d.valid)
                    fail();
                if (out)
                    scratch_.append(p_, d.length);
                p_ += d.length;
            } else {
                fail(); // a control character
            }
        }
    }

    // One escape (at its backslash).
    void escape(std::string* out)
    {
        ++p_;
        if (p_ == end_)
            fail();
        char c = *p_++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            break;
        case 'b':
            c = '\b';
            break;
        case 'f':
            c = '\f';
            break;
        case 'n':
            c = '\n';
            break;
        case 'r':
            c = '\r';
            break;
        case 't':
            c = '\t';
            break;
        case 'u': {
            char32_t point = hex4();
            if (point >= 0xDC00 && point <= 0xDFFF)
                fail(); // a low surrogate on its own
            if (point >= 0xD800 && point <= 0xDBFF) {
                if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                    fail();
                p_ += 2;
                const char32_t low = hex4();
                if (low < 0xDC00 || low > 0xDFFF)
                    fail();
                point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
            }
            if (out)
                utf8::append(*out, point);
            return;
        }
        default:
            fail();
        }
        if (out)
            *out += c;
    }

    char32_t hex4()
    {
        if (end_ - p_ < 4)
            fail();
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(*p_++);
            if (digit < 0)
                fail();
            value = (value << 4) | static_cast<char32_t>(digit);
        }
        return value;
    }

    // A member's name: a view of the text itself when it has no escapes, else of `name_`.
    std::string_view key()
    {
        const char* start = p_ + 1;
        const char* stop = start;
        while (stop < end_ && isPlain(static_cast<unsigned char>(*stop)))
            ++stop;
        if (stop < end_ && *stop == '"') {
            p_ = stop + 1;
            return {start, static_cast<std::size_t>(stop - start)};
        }
        name_.clear();
        string(&name_);
        return name_;
    }

    // A number (at its first character), checked against the JSON grammar.
    Number number()
    {
        const char* start = p_;
        const auto digits = [this] {
            const char* first = p_;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
            if (p_ == first)
                fail();
        };
        if (*p_ == '-')
            ++p_;
        if (p_ < end_ && *p_ == '0')
            ++p_;
        else
            digits();
        bool integer = true;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            integer = false;
            digits();
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            integer = false;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            digits();
        }
        const std::string_view text(start, static_cast<std::size_t>(p_ - start));

        Number n;
        if (integer) {
            // As the tree's parser: an integer that overflows its type is read as a double.
            if (*start == '-') {
                if (std::from_chars(start, p_, n.i).ec == std::errc()) {
                    n.kind = Number::Kind::Integer;
                    return n;
                }
            } else if (std::from_chars(start, p_, n.u).ec == std::errc()) {
                return n;
            }
        }
        n.kind = Number::Kind::Float;
        const auto [stop, ec] = std::from_chars(start, p_, n.d);
        if (ec == std::errc::result_out_of_range) {
            // Past the double's range the text is refused; below it, it reads as the C library
            // rounds it: the JSON parser tells which.
            try {
                n.d = parseJsonText(text).get<double>();
            } catch (const FormatError&) {
                p_ = start;
                fail();
            }
        } else if (ec != std::errc() || stop != p_) {
            fail();
        }
        return n;
    }

    // Any value (after white space), only checked.
    void skip()
    {
        space();
        switch (peek()) {
        case '"':
            string(nullptr);
            break;
        case '{':
            members([this](std::string_view) { skip(); });
            break;
        case '[':
            elements([this](std::size_t) { skip(); });
            break;
        case 't':
            literal("true");
            break;
        case 'f':
            literal("false");
            break;
        case 'n':
            literal("null");
            break;
        default:
            if (peek() == '-' || (peek() >= '0' && peek() <= '9'))
                number();
            else
                fail();
        }
    }

    // A value read into a member's slot; a repeated member replaces what the slot held.

    void read(TextSlot& slot)
    {
        slot.value.clear();
        if (null()) {
            slot.got = Got::Nothing;
        } else if (peek() == '"') {
            string(&slot.value);
            slot.got = Got::Value;
        } else {
            skip();
            slot.got = Got::Mistyped;
        }
    }

    void read(NumberSlot& slot)
    {
        slot.value.reset();
        if (null()) {
            slot.got = Got::Nothing;
        } else if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
            slot.value = cutToInteger(number());
            slot.got = Got::Value;
        } else {
            skip();
            slot.got = Got::Mistyped;
        }
    }

    void read(TextsSlot& slot)
    {
        slot.values.clear();
        if (null()) {
            slot.got = Got::Nothing;
        } else if (peek() == '[') {
            slot.got = Got::Value;
            elements([&](std::size_t) {
                if (peek() == '"')
                    string(&slot.values.emplace_back());
                else
                    slot.values.push_back(textForm());
            });
        } else {
            skip();
            slot.got = Got::Mistyped;
        }
    }

    // A list element other than a string as detail::textForm gives it: an integer as its
    // digits, anything else as compact JSON (written by the JSON library, from the element's
    // own text: such elements are rare).
    std::string textForm()
    {
        const char* start = p_;
        const int c = peek();
        if (c == '-' || (c >= '0' && c <= '9')) {
            const Number n = number();
            if (n.kind == Number::Kind::Unsigned)
                return std::to_string(n.u);
            if (n.kind == Number::Kind::Integer)
                return std::to_string(n.i);
        } else {
            skip();
        }
        return detail::textForm(parseJsonText(std::string_view(start, static_cast<std::size_t>(p_ - start))));
    }

    template <typename T>
    void read(RecordsSlot<T>& slot, const Where& where, Read<T> (CourseReader::*reader)(const Where&))
    {
        slot.values.clear();
        slot.error.clear();
        if (null()) {
            slot.got = Got::Nothing;
            return;
        }
        if (peek() != '[') {
            skip();
            slot.got = Got::Mistyped;
            return;
        }
        slot.got = Got::Value;
        elements([&](std::size_t i) {
            const Where element = where.at(i);
            if (peek() != '{') {
                skip();
                if (slot.error.empty())
                    slot.error = element.problem("expected an object");
                return;
            }
            Read<T> record = (this->*reader)(element);
            if (!slot.error.empty())
                return;
            if (!record.error.empty())
                slot.error = std::move(record.error);
            else
                slot.values.push_back(std::move(record.value));
        });
    }

    template <typename T>
    void read(RecordSlot<T>& slot, const Where& where, Read<T> (CourseReader::*reader)(const Where&))
    {
        slot.error.clear();
        if (null()) {
            slot.got = Got::Nothing;
        } else if (peek() == '{') {
            Read<T> record = (this->*reader)(where);
            slot.value = std::move(record.value);
            slot.error = std::move(record.error);
            slot.got = Got::Value;
        } else {
            skip();
            slot.got = Got::Mistyped;
        }
    }

    // The records, each judged in the order of its reader in course.cpp.

    Read<Section> readSection(const Where& where)
    {
        TextSlot h, p, code;
        members([&](std::string_view key) {
            if (key == "h")
                read(h);
            else if (key == "p")
                read(p);
            else if (key == "code")
                read(code);
            else
                skip();
        });
        Read<Section> out;
        Judge judge(where);
        judge.text(h, "h", out.value.h);
        judge.text(p, "p", out.value.p, "");
        judge.optionalText(code, "code", out.value.code);
        out.error = std::move(judge.error);
        return out;
    }

    Read<Quiz> readQuiz(const Where& where)
    {
        TextSlot q, why;
        TextsSlot options;
        NumberSlot answer;
        members([&](std::string_view key) {
            if (key == "q")
                read(q);
            else if (key == "options")
                read(options);
            else if (key == "answer")
                read(answer);
            else if (key == "why")
                read(why);
            else
                skip();
        });
        Read<Quiz> out;
        Judge judge(where);
        judge.text(q, "q", out.value.q);
        judge.texts(options, "options", detail::Presence::Required, out.value.options);
        judge.number(answer, "answer", out.value.answer);
        judge.text(why, "why", out.value.why, "");
        out.error = std::move(judge.error);
        return out;
    }

    Read<Fill> readFill(const Where& where)
    {
        TextSlot prompt, code, why;
        TextsSlot answers;
        members([&](std::string_view key) {
            if (key == "prompt")
                read(prompt);
            else if (key == "code")
                read(code);
            else if (key == "answers")
                read(answers);
            else if (key == "why")
                read(why);
            else
                skip();
        });
        Read<Fill> out;
        Judge judge(where);
        judge.text(prompt, "prompt", out.value.prompt);
        judge.text(code, "code", out.value.code);
        judge.texts(answers, "answers", detail::Presence::Required, out.value.answers);
        judge.text(why, "why", out.value.why, "");
        out.error = std::move(judge.error);
        return out;
    }

    Read<Exercise> readExercise(const Where& where)
    {
        TextSlot task, solution;
        TextsSlot steps, checks, rules;
        members([&](std::string_view key) {
            if (key == "task")
                read(task);
            else if (key == "steps")
                read(steps);
            else if (key == "solution")
                read(solution);
            else if (key == "checks")
                read(checks);
            else if (key == "rules")
                read(rules);
            else
                skip();
        });
        Read<Exercise> out;
        Judge judge(where);
        judge.text(task, "task", out.value.task);
        judge.texts(steps, "steps", detail::Presence::Optional, out.value.steps);
        judge.text(solution, "solution", out.value.solution, "");
        judge.texts(checks, "checks", detail::Presence::Optional, out.value.checks);
        judge.texts(rules, "rules", detail::Presence::Optional, out.value.rules);
        out.error = std::move(judge.error);
        return out;
    }

    Read<Task> readTask(const Where& where)
    {
        TextSlot title, scenario, solution;
        TextsSlot steps, hints, checks, rules;
        members([&](std::string_view key) {
            if (key == "title")
                read(title);
            else if (key == "scenario")
                read(scenario);
            else if (key == "steps")
                read(steps);
            else if (key == "hints")
                read(hints);
            else if (key == "checks")
                read(checks);
            else if (key == "solution")
                read(solution);
            else if (key == "rules")
                read(rules);
            else
                skip();
        });
        Read<Task> out;
        Judge judge(where);
        judge.text(title, "title", out.value.title);
        judge.text(scenario, "scenario", out.value.scenario);
        judge.texts(steps, "steps", detail::Presence::Optional, out.value.steps);
        judge.texts(hints, "hints", detail::Presence::Optional, out.value.hints);
        judge.texts(checks, "checks", detail::Presence::Optional, out.value.checks);
        judge.text(solution, "solution", out.value.solution);
        judge.texts(rules, "rules", detail::Presence::Optional, out.value.rules);
        out.error = std::move(judge.error);
        return out;
    }

    Read<Practice> readPractice(const Where& where)
    {
        RecordsSlot<Fill> fill;
        RecordsSlot<Task> tasks;
        members([&](std::string_view key) {
            if (key == "fill")
                read(fill, where.member("fill"), &CourseReader::readFill);
            else if (key == "tasks")
                read(tasks, where.member("tasks"), &CourseReader::readTask);
            else
                skip();
        });
        Read<Practice> out;
        Judge judge(where);
        judge.records(fill, "fill", detail::Presence::Optional, out.value.fill);
        judge.records(tasks, "tasks", detail::Presence::Optional, out.value.tasks);
        out.error = std::move(judge.error);
        return out;
    }

    Read<Day> readDay(const Where& where)
    {
        NumberSlot day, minutes;
        TextSlot level, title;
        TextsSlot topics;
        RecordsSlot<Section> lesson;
        RecordsSlot<Quiz> quiz;
        RecordSlot<Exercise> exercise;
        RecordSlot<Practice> practice;
        members([&](std::string_view key) {
            if (key == "day")
                read(day);
            else if (key == "level")
                read(level);
            else if (key == "title")
                read(title);
            else if (key == "minutes")
                read(minutes);
            else if (key == "topics")
                read(topics);
            else if (key == "lesson")
                read(lesson, where.member("lesson"), &CourseReader::readSection);
            else if (key == "quiz")
                read(quiz, where.member("quiz"), &CourseReader::readQuiz);
            else if (key == "exercise")
                read(exercise, where.member("exercise"), &CourseReader::readExercise);
            else if (key == "practice")
                read(practice, where.member("practice"), &CourseReader::readPractice);
            else
                skip();
        });
        Read<Day> out;
        Day& d = out.value;
        Judge judge(where);
        judge.number(day, "day", d.day);
        judge.text(level, "level", d.level);
        judge.text(title, "title", d.title);
        judge.number(minutes, "minutes", d.minutes, 45);
        judge.texts(topics, "topics", detail::Presence::Optional, d.topics);
        judge.records(lesson, "lesson", detail::Presence::Required, d.lesson);
        judge.records(quiz, "quiz", detail::Presence::Required, d.quiz);
        judge.record(exercise, "exercise", detail::Presence::Required, d.exercise);
        Practice parts;
        if (judge.record(practice, "practice", detail::Presence::Optional, parts)) {
            d.fill = std::move(parts.fill);
            d.tasks = std::move(parts.tasks);
        }
        out.error = std::move(judge.error);
        return out;
    }

    std::string_view text_;
    const char* p_;
    const char* end_;
    int depth_ = 0;
    std::string name_;     // a member's name that had escapes, decoded
    std::string scratch_;  // a text being decoded
};

} // namespace

std::vector<Day> parseCourseText(std::string_view text)
{
    std::string error;
    std::vector<Day> days;
    try {
        days = CourseReader(text).days(error);
    } catch (const NotJson& e) {
        // The JSON parser words the problem (and where it lies) as parseJsonText does.
        parseJsonText(text);
        throw FormatError("$: not valid JSON at byte " + std::to_string(e.offset));
    }
    if (!error.empty())
        throw FormatError(error);
    std::ranges::stable_sort(days, {}, &Day::day);
    return days;
}

} // namespace quorvel
