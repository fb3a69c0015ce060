#include "theme/color/hct.h"

#include "theme/color/cam16.h"

namespace quorvel::color {

Hct::Hct(Argb argb, double hue, double chroma, double tone)
    : m_argb(argb), m_hue(hue), m_chroma(chroma), m_tone(tone)
{
}

Hct Hct::fromArgb(Argb argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    return Hct(argb, cam.hue, cam.chroma, lstarFromArgb(argb));
}

} // namespace quorvel::color
