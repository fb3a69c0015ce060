/*
 * Builds the two fixed design colour sets and a theme for each brightness, and animates the switch
 * between them. buildTheme pairs a token set with a tonal-spot scheme from kSeed and replaces
 * three of its roles with token colours. TokensX keeps the theme it is leaving and the theme it is
 * entering, plus a fraction that a QVariantAnimation moves from 0 to 1. At each step it emits
 * changed, so scheme() blends the two schemes while t() steps between them.
 */
#include "ui/shell/tokens.h"

#include "theme/systemcolorscheme.h"

#include <QEasingCurve>

namespace quorvel {
namespace {

QColor rgb(std::uint32_t v)
{
    // Opaque alpha is ORed in, so the tables can list colours as 0xRRGGBB.
    return QColor::fromRgb(QRgb(0xFF000000u | v));
}

Tokens makeTokens(std::initializer_list<std::uint32_t> v)
{
    // Values are consumed in the order of the fields below, so each list must hold fifteen values
    // in that order.
    const std::uint32_t* c = v.begin();
    Tokens t;
    QColor* fields[] = {&t.background, &t.surface,    &t.textStrong, &t.textBody,    &t.textMuted,
                        &t.border,     &t.accent,     &t.accentSoft, &t.amber,       &t.successSoft,
                        &t.success,    &t.errorSoft,  &t.error,      &t.codeBackground, &t.codeText};
    for (QColor* f : fields)
        *f = rgb(*c++);
    return t;
}

std::uint32_t argb(const QColor& c)
{
    return c.rgba();
}

} // namespace

const Tokens& Tokens::light()
{
    static const Tokens t = makeTokens({0xF6F7FB, 0xFFFFFF, 0x0F1B2D, 0x1F2937, 0x4B5563, 0xE5E7EB, 0x3730A3, 0xEEF2FF,
                                        0xFBBF24, 0xDCFCE7, 0x14532D, 0xFEE2E2, 0xB91C1C, 0x0F1B2D, 0xE5E7EB});
    return t;
}

const Tokens& Tokens::dark()
{
    static const Tokens t = makeTokens({0x121212, 0x1C1C1E, 0xF5F5F5, 0xE4E4E7, 0xA1A1AA, 0x2E2E32, 0xA5B4FC, 0x2A2A2E,
                                        0xFBBF24, 0x0F2E1C, 0x86EFAC, 0x3B1212, 0xFCA5A5, 0x0A0A0B, 0xE4E4E7});
    return t;
}

Theme buildTheme(bool dark)
{
    Theme theme;
    theme.dark = dark;
    theme.tokens = dark ? &Tokens::dark() : &Tokens::light();
    // Primary, surface and onSurface are taken from the tokens, so the controls match the design
    // colours.
    theme.scheme = tonalSpotScheme(kSeed, dark, 0.0);
    theme.scheme.primary = argb(theme.tokens->accent);
    theme.scheme.surface = argb(theme.tokens->surface);
    theme.scheme.onSurface = argb(theme.tokens->textBody);
    return theme;
}

TokensX::TokensX(ColorSchemeWatcher* watcher, QObject* parent)
    : QObject(parent), from_(buildTheme(false)), to_(from_), animation_(new QVariantAnimation(this)), watcher_(watcher)
{
    animation_->setDuration(kThemeSwitchMs);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setEasingCurve(QEasingCurve::Linear);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setFraction(v.toDouble()); });

    // As its parent, this object deletes the watcher along with itself.
    watcher_->setParent(this);
    connect(watcher_, &ColorSchemeWatcher::darkChanged, this, [this] { switchTo(watcher_->dark(), true); });
    // Both themes start light; a dark watcher switches with fraction 1, so the light theme is
    // never shown.
    if (watcher_->dark())
        switchTo(true, false);
}

TokensX::~TokensX() = default;

TokensX* TokensX::create(QQmlEngine*, QJSEngine*)
{
    return new TokensX(new SystemColorScheme);
}

SchemeColors TokensX::scheme() const
{
    // Once the switch is done, the target scheme is used as it is, without blending.
    if (fraction_ >= 1.0)
        return SchemeColors(to_.scheme);
    return SchemeColors(blend(from_.scheme, to_.scheme, fraction_));
}

void TokensX::switchTo(bool dark, bool animate)
{
    // Nothing happens when the requested brightness is already settled. A repeated request while a
    // switch runs goes ahead and restarts from the target.
    if (dark == to_.dark && fraction_ >= 1.0)
        return;
    animation_->stop();
    // The new switch starts from the previous target rather than from the blended colours on
    // screen.
    from_ = to_;
    to_ = buildTheme(dark);
    emit darkChanged();
    if (animate) {
        fraction_ = 0.0;
        animation_->start();
    } else {
        fraction_ = 1.0;
    }
    emit changed();
}

void TokensX::setFraction(double f)
{
    // Values are clamped to 0..1, and an equal value emits nothing, so a repeated animation value
    // causes no update.
    f = std::clamp(f, 0.0, 1.0);
    if (f == fraction_)
        return;
    fraction_ = f;
    emit changed();
}

} // namespace quorvel
