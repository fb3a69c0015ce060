// HCT: hue and chroma from CAM16, tone from CIE L*. A perceptually even colour space in which a
// tone difference predicts contrast.
#pragma once

#include "theme/color/colorutils.h"

namespace quorvel::color {

class Hct {
public:
    static Hct fromArgb(Argb argb);

    double hue() const { return hue_; }
    double chroma() const { return chroma_; }
    double tone() const { return tone_; }
    Argb argb() const { return argb_; }

private:
    Hct(Argb argb, double hue, double chroma, double tone);

    Argb argb_;
    double hue_;
    double chroma_;
    double tone_;
};

} // namespace quorvel::color
