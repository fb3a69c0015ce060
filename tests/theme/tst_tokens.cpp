// The theme in effect: it starts in the watcher's brightness and animates a switch over 200 ms,
// the tokens stepping at the halfway point and the scheme blending.
#include "theme/systemcolorscheme.h"
#include "ui/shell/tokens.h"

#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

using namespace quorvel;

namespace {

// A ColorSchemeWatcher whose brightness the test sets by hand, so TokensX can be driven through a
// switch without the system's scheme.
class FakeWatcher : public ColorSchemeWatcher {
public:
    explicit FakeWatcher(bool dark) : dark_(dark) {}
    bool dark() const override { return dark_; }
    void set(bool dark)
    {
        dark_ = dark;
        // Emits even when the value is unchanged, so sameBrightnessAgainChangesNothing can show
        // that TokensX itself ignores a repeated brightness.
        emit darkChanged();
    }

private:
    bool dark_;
};

// The backgrounds the light and dark tokens are expected to carry, compared against
// t().background.
const QColor kLightBackground(0xF6, 0xF7, 0xFB);
const QColor kDarkBackground(0x12, 0x12, 0x12);

} // namespace

class TokensTest : public QObject {
    Q_OBJECT

private slots:
    void startsInTheWatchersBrightness_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("background");
        QTest::newRow("light") << false << kLightBackground;
        QTest::newRow("dark") << true << kDarkBackground;
    }
    void startsInTheWatchersBrightness()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, background);
        TokensX tokens(new FakeWatcher(dark));
        QCOMPARE(tokens.dark(), dark);
        // A fraction of 1.0 means no switch is under way: the tokens start settled in the
        // watcher's brightness.
        QCOMPARE(tokens.fraction(), 1.0);
        QCOMPARE(tokens.t().background, background);
    }

    // The animation is driven by hand: its time says how far the switch is.
    void tokensStepAtTheHalfwayPoint_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QColor>("background");
        QTest::newRow("start") << 0 << kLightBackground;
        QTest::newRow("just below half") << 99 << kLightBackground;
        QTest::newRow("half") << 100 << kDarkBackground;
        QTest::newRow("end") << 200 << kDarkBackground;
    }
    void tokensStepAtTheHalfwayPoint()
    {
        QFETCH(int, ms);
        QFETCH(QColor, background);
        auto* watcher = new FakeWatcher(false);
        TokensX tokens(watcher);
        watcher->set(true);
        QVERIFY(tokens.dark());
        // The switch animation is found among the tokens' children; pausing it stops its timer, so
        // setCurrentTime alone decides how far the switch has gone.
        auto* animation = tokens.findChild<QVariantAnimation*>();
        QVERIFY(animation);
        animation->pause();
        animation->setCurrentTime(ms);
        // The fraction follows the animation time linearly over 200 ms: 99 ms gives 0.495 and the
        // light tokens still apply, while 100 ms gives 0.5 and the dark tokens take over.
        QCOMPARE(tokens.fraction(), ms / 200.0);
        QCOMPARE(tokens.t().background, background);
    }

    void schemeBlendsDuringASwitch()
    {
        auto* watcher = new FakeWatcher(false);
        TokensX tokens(watcher);
        const QColor light = tokens.scheme().primary();
        watcher->set(true);
        auto* animation = tokens.findChild<QVariantAnimation*>();
        animation->pause();
        animation->setCurrentTime(100);
        const QColor mid = tokens.scheme().primary();
        animation->setCurrentTime(200);
        const QColor dark = tokens.scheme().primary();
        QCOMPARE(light, QColor(0x37, 0x30, 0xA3));
        QCOMPARE(dark, QColor(0xA5, 0xB4, 0xFC));
        // The primary colour at 100 ms must differ from both ends, so the scheme blends rather
        // than stepping like the tokens.
        QVERIFY2(mid != light && mid != dark, qPrintable(mid.name()));
    }

    void switchAnimatesOver200ms()
    {
        auto* watcher = new FakeWatcher(false);
        TokensX tokens(watcher);
        QSignalSpy darkChanged(&tokens, &TokensX::darkChanged);
        watcher->set(true);
        // darkChanged fires at once, while the tokens are still light; here the animation runs on
        // real time, so up to 1000 ms is allowed for it to finish.
        QCOMPARE(darkChanged.size(), 1);
        QVERIFY(tokens.fraction() < 0.5);
        QCOMPARE(tokens.t().background, kLightBackground);
        QTRY_COMPARE_WITH_TIMEOUT(tokens.fraction(), 1.0, 1000);
        QCOMPARE(tokens.t().background, kDarkBackground);
    }

    void sameBrightnessAgainChangesNothing()
    {
        auto* watcher = new FakeWatcher(true);
        TokensX tokens(watcher);
        QSignalSpy changed(&tokens, &TokensX::changed);
        // The watcher emits darkChanged for the same brightness, yet the tokens emit no changed
        // signal and start no switch.
        watcher->set(true);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(tokens.fraction(), 1.0);
    }
};

QTEST_MAIN(TokensTest)
#include "tst_tokens.moc"
