#pragma once
// The memory model behind the review schedule: FSRS-6 with its published default parameters.
// A card's memory is its stability (days until the chance of recall falls to 90 %) and its
// difficulty (1..10). Two grades are used: right (rated "good") and wrong (rated "again").
// Every step rounds to 8 decimals where the reference implementation does, so that the numbers
// agree with it exactly; intervals are whole days and carry no random fuzz.
#include <array>
#include <cstdint>

namespace quorvel::fsrs {

inline constexpr std::array<double, 21> defaultWeights{
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
inline constexpr double defaultRetention = 0.9;
inline constexpr std::int32_t maximumInterval = 36500;

struct Memory {
    double stability = 0;
    double difficulty = 0;
};

struct Step {
    Memory memory;
    std::int32_t interval = 1;  // days until the card is due again
};

class Scheduler {
public:
    explicit Scheduler(const std::array<double, 21>& w = defaultWeights, double retention = defaultRetention);

    // The chance of recall after `elapsedDays` at `stability`.
    double retrievability(double elapsedDays, double stability) const;
    // Days until recall falls to the desired retention, at least 1.
    std::int32_t interval(double stability) const;

    // The first answer to a question.
    Step first(bool right) const;
    // A later answer, `elapsedDays` local days after the previous one (0: the same day).
    Step next(const Memory& memory, std::int32_t elapsedDays, bool right) const;

private:
    double initStability(int grade) const;
    double initDifficulty(int grade) const;
    double nextDifficulty(double d, int grade) const;
    Memory nextMemory(const Memory& m, std::int32_t elapsedDays, int grade, double r) const;

    std::array<double, 21> w_;
    double decay_;
    double factor_;
    double modifier_;
};

} // namespace quorvel::fsrs
