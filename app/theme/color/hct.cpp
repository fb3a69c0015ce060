/*
 * Hct::fromArgb takes hue and chroma from CAM16 under standard conditions and tone from L*,
 * keeping the original ARGB.
 */
#include "theme/color/hct.h"

#include "theme/color/cam16.h"

namespace quorvel::color {

Hct::Hct(Argb argb, double hue, double chroma, double tone)
    : argb_(argb), hue_(hue), chroma_(chroma), tone_(tone)
{
}

Hct Hct::fromArgb(Argb argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    return Hct(argb, cam.hue, cam.chroma, lstarFromArgb(argb));
}

} // namespace quorvel::color
