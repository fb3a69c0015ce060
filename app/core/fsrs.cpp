/*
 * Implements the scheduler declared in the header. The constructor derives the decay, the factor
 * and the interval modifier from the weights and the target retention, and nothing changes after
 * that. first and next turn a right or wrong answer into a grade and compute retrievability for
 * the elapsed days. They then call nextMemory, which picks the same-day, lapse or pass formula for
 * stability and pairs it with nextDifficulty. interval turns stability into whole days.
 */
#include "core/fsrs.h"

#include <algorithm>
#include <cmath>

namespace quorvel::fsrs {

namespace {

// Every new stability is clamped to [0.001, 36500].
constexpr double minStability = 0.001;
constexpr double maxStability = 36500;
constexpr int again = 1, hard = 2, good = 3, easy = 4;

// Rounds half up. floor(x + 0.5) would be wrong just below a half (0.49999999999999994 + 0.5
// rounds to 1 in binary), so the fraction is compared instead.
double roundHalfUp(double x)
{
    const double f = std::floor(x);
    // For example, 2.5 gives 3, and -2.5 gives -2, because floor is -3 and the fraction is 0.5.
    return x - f >= 0.5 ? f + 1 : f;
}

double round8(double x)
{
    return roundHalfUp(x * 1e8) / 1e8;
}

} // namespace

Scheduler::Scheduler(const std::array<double, 21>& w, double retention) : w_(w)
{
    // With the default weights the decay is -0.1542. The factor makes (1 + factor)^decay equal
    // 0.9, so retrievability is 0.9 when the elapsed days equal the stability.
    decay_ = -w_[20];
    factor_ = round8(std::exp(std::log(0.9) / decay_) - 1);
    // At retention 0.9 the modifier is (0.9^(1/decay) - 1) / factor = 1, so the interval equals
    // the stability, rounded.
    modifier_ = round8((std::pow(retention, 1 / decay_) - 1) / factor_);
}

double Scheduler::retrievability(double elapsedDays, double stability) const
{
    // Stability must be positive. Zero elapsed days give 1.
    return round8(std::pow(1 + factor_ * elapsedDays / stability, decay_));
}

std::int32_t Scheduler::interval(double stability) const
{
    // For example, stability 0.3 rounds to 0 days and becomes 1, and the result is capped at
    // 36500.
    const double days = std::max(1.0, roundHalfUp(stability * modifier_));
    return static_cast<std::int32_t>(std::min(days, double(maximumInterval)));
}

double Scheduler::initStability(int grade) const
{
    // Grade 1 to 4 selects w_[0] to w_[3]: again gives 0.212 and good gives 2.3065.
    return std::max(w_[std::size_t(grade - 1)], 0.1);
}

double Scheduler::initDifficulty(int grade) const
{
    // For good with the defaults: 6.4133 - e^(2 × 0.8334) + 1, which is about 2.12.
    return round8(w_[4] - std::exp((grade - 1) * w_[5]) + 1);
}

double Scheduler::nextDifficulty(double d, int grade) const
{
    // Good gives a delta of 0; again gives +2 × w_[6]. The (10 - d) / 9 factor shrinks steps near
    // the top.
    const double delta = -w_[6] * (grade - 3);
    const double damped = round8(delta * (10 - d) / 9);
    const double next = d + damped;
    // Moves difficulty toward the initial difficulty of "easy", by the weight w_[7].
    const double reverted = round8(w_[7] * initDifficulty(easy) + (1 - w_[7]) * next);
    return std::clamp(reverted, 1.0, 10.0);
}

Memory Scheduler::nextMemory(const Memory& m, std::int32_t elapsedDays, int grade, double r) const
{
    const double s = m.stability, d = m.difficulty;
    double nextS = 0;
    if (elapsedDays == 0) {
        // Again on the same day: the short-term formula, growth held at no less than 1 for passes.
        const double sinc = std::pow(s, -w_[19]) * std::exp(w_[17] * (grade - 3 + w_[18]));
        const double masked = grade >= hard ? std::max(sinc, 1.0) : sinc;
        nextS = round8(std::clamp(s * masked, minStability, maxStability));
    } else if (grade == again) {
        const double forgot = round8(std::clamp(w_[11] * std::pow(d, -w_[12]) * (std::pow(s + 1, w_[13]) - 1) *
                                                    std::exp((1 - r) * w_[14]),
                                                minStability, maxStability));
        // The result is the smaller of this value and forgot, so after a lapse stability is never
        // above s / exp(w_[17] × w_[18]).
        const double floor = round8(s / std::exp(w_[17] * w_[18]));
        nextS = std::min(std::max(floor, minStability), forgot);
    } else {
        const double hardPenalty = grade == hard ? w_[15] : 1;
        const double easyBonus = grade == easy ? w_[16] : 1;
        nextS = round8(std::clamp(s * (1 + std::exp(w_[8]) * (11 - d) * std::pow(s, -w_[9]) *
                                               (std::exp((1 - r) * w_[10]) - 1) * hardPenalty * easyBonus),
                                  minStability, maxStability));
    }
    return {nextS, nextDifficulty(d, grade)};
}

Step Scheduler::first(bool right) const
{
    const int grade = right ? good : again;
    // A wrong first answer is graded "again".
    const Memory m{initStability(grade), std::clamp(initDifficulty(grade), 1.0, 10.0)};
    return {m, interval(m.stability)};
}

Step Scheduler::next(const Memory& memory, std::int32_t elapsedDays, bool right) const
{
    // Negative elapsed days count as 0, which is the same-day branch.
    const std::int32_t t = std::max(elapsedDays, 0);
    const double r = retrievability(t, memory.stability);
    if (!right) {
        const Memory m = nextMemory(memory, t, again, r);
        return {m, interval(m.stability)};
    }
    // A pass is never given less than one day more than "hard" would get, as the reference does.
    const Memory passed = nextMemory(memory, t, good, r);
    const Memory hardly = nextMemory(memory, t, hard, r);
    const std::int32_t hardInterval = std::min(interval(hardly.stability), interval(passed.stability));
    // For example, if both hard and good give 5 days, the pass is scheduled in 6.
    return {passed, std::max(interval(passed.stability), hardInterval + 1)};
}

} // namespace quorvel::fsrs
