// WCAG contrast ratios expressed on tones (L*).
#pragma once

namespace quorvel::color {

// The contrast ratio of two tones, 1 (equal) to 21 (black on white).
double contrastRatioOfTones(double toneA, double toneB);

// The darkest tone at least `ratio` lighter than `tone`, or -1 when none in 0..100 reaches it.
double lighterTone(double tone, double ratio);
// The lightest tone at least `ratio` darker than `tone`, or -1 when none in 0..100 reaches it.
double darkerTone(double tone, double ratio);

// As above, but 100 (respectively 0) when the ratio cannot be reached.
double lighterToneUnsafe(double tone, double ratio);
double darkerToneUnsafe(double tone, double ratio);

} // namespace quorvel::color
