// HCT: hue and chroma from CAM16, tone from CIE L*. A perceptually even colour space in which a
// tone difference predicts contrast.
#pragma once

#include "theme/color/colorutils.h"

namespace quorvel::color {

class Hct {
public:
    static Hct fromArgb(Argb argb);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    Argb argb() const { return m_argb; }

private:
    Hct(Argb argb, double hue, double chroma, double tone);

    Argb m_argb;
    double m_hue;
    double m_chroma;
    double m_tone;
};

} // namespace quorvel::color
