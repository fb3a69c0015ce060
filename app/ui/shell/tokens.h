#pragma once
// The design colours of the light and the dark theme, the colour scheme built from the seed,
// and the object through which every screen reads the colours in effect (`TokensX.t`).
#include "theme/scheme.h"

#include <QColor>
#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace quorvel {

class ColorSchemeWatcher;

// Fifteen design colours. Exactly two sets exist: Tokens::light() and Tokens::dark().
class Tokens {
    Q_GADGET
    QML_VALUE_TYPE(tokens)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor textStrong MEMBER textStrong CONSTANT)
    Q_PROPERTY(QColor textBody MEMBER textBody CONSTANT)
    Q_PROPERTY(QColor textMuted MEMBER textMuted CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor accentSoft MEMBER accentSoft CONSTANT)
    Q_PROPERTY(QColor amber MEMBER amber CONSTANT)
    Q_PROPERTY(QColor successSoft MEMBER successSoft CONSTANT)
    Q_PROPERTY(QColor success MEMBER success CONSTANT)
    Q_PROPERTY(QColor errorSoft MEMBER errorSoft CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor codeBackground MEMBER codeBackground CONSTANT)
    Q_PROPERTY(QColor codeText MEMBER codeText CONSTANT)
public:
    QColor background, surface, textStrong, textBody, textMuted, border, accent, accentSoft, amber,
        successSoft, success, errorSoft, error, codeBackground, codeText;

    static const Tokens& light();
    static const Tokens& dark();
    // The set seen at fraction f of a switch from `from` to `to`: no blending, a step at 0.5.
    static const Tokens& steppedAt(const Tokens& from, const Tokens& to, double f) { return f < 0.5 ? from : to; }
    bool operator==(const Tokens&) const = default;
};

// The material colour roles that controls draw with, each as X(name).
#define QP_SCHEME_ROLES(X)                                                                         \
    X(primary) X(onPrimary) X(primaryContainer) X(onPrimaryContainer)                             \
    X(secondary) X(onSecondary) X(secondaryContainer) X(onSecondaryContainer)                     \
    X(tertiary) X(tertiaryContainer) X(onTertiaryContainer)                                       \
    X(error) X(onError) X(errorContainer) X(onErrorContainer)                                     \
    X(background) X(onBackground) X(surface) X(onSurface)                                         \
    X(surfaceVariant) X(onSurfaceVariant) X(outline) X(outlineVariant)                            \
    X(inverseSurface) X(inverseOnSurface) X(inversePrimary)                                       \
    X(surfaceContainerLow) X(surfaceContainer) X(surfaceContainerHigh)                            \
    X(surfaceContainerHighest) X(scrim) X(shadow)

// The scheme's roles for QML, as colours.
class SchemeColors {
    Q_GADGET
    QML_VALUE_TYPE(schemeColors)
#define QP_ROLE_PROPERTY(name) Q_PROPERTY(QColor name READ name CONSTANT)
    QP_SCHEME_ROLES(QP_ROLE_PROPERTY)
#undef QP_ROLE_PROPERTY
public:
    SchemeColors() = default;
    explicit SchemeColors(const ColorScheme& s) : s_(s) {}
#define QP_ROLE_GETTER(name) QColor name() const { return QColor::fromRgba(s_.name); }
    QP_SCHEME_ROLES(QP_ROLE_GETTER)
#undef QP_ROLE_GETTER
    bool operator==(const SchemeColors& o) const { return s_ == o.s_; }

private:
    ColorScheme s_{};
};

// A complete theme for one brightness.
struct Theme {
    bool dark = false;
    const Tokens* tokens = nullptr;
    ColorScheme scheme{};
};

// The seed of the colour scheme, the same in both brightnesses.
inline constexpr std::uint32_t kSeed = 0xFF3730A3;
inline constexpr int kThemeSwitchMs = 200;

Theme buildTheme(bool dark);

// The theme in effect, for QML: follows a watcher of the light or dark setting (the operating
// system's in the program) and animates a switch over 200 ms (the scheme blends; the tokens step
// at the halfway point).
class TokensX : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(quorvel::Tokens t READ t NOTIFY changed)
    Q_PROPERTY(quorvel::SchemeColors scheme READ scheme NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    // Position of a running switch, from 0 (the theme left) to 1 (the theme entered).
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
public:
    // Starts in the watcher's brightness, without animation. Takes the watcher as its child.
    explicit TokensX(ColorSchemeWatcher* watcher, QObject* parent = nullptr);
    ~TokensX() override;
    // The program's: follows the operating system.
    static TokensX* create(QQmlEngine*, QJSEngine*);

    Tokens t() const { return Tokens::steppedAt(*from_.tokens, *to_.tokens, fraction_); }
    // The light or the dark set, whichever is in effect (for previews and checks of one theme).
    Q_INVOKABLE quorvel::Tokens of(bool dark) const { return dark ? Tokens::dark() : Tokens::light(); }
    SchemeColors scheme() const;
    bool dark() const { return to_.dark; }
    double fraction() const { return fraction_; }

signals:
    void changed();
    void darkChanged();

private:
    void switchTo(bool dark, bool animate);
    void setFraction(double f);

    Theme from_;
    Theme to_;
    double fraction_ = 1.0;
    QVariantAnimation* animation_;
    ColorSchemeWatcher* watcher_;
};

} // namespace quorvel
