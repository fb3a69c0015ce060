import QtQuick
import QtTest
import QuorvelPath

TestCase {
    name: "Theme"

    function cleanup() { TokensX.switchTo(false, false) }

    function test_tokensStepAtTheHalfwayPoint_data() {
        return [
            { tag: "start", fraction: 0.0, background: "#f6f7fb" },
            { tag: "just below half", fraction: 0.4999, background: "#f6f7fb" },
            { tag: "half", fraction: 0.5, background: "#121212" },
            { tag: "end", fraction: 1.0, background: "#121212" },
        ]
    }
    function test_tokensStepAtTheHalfwayPoint(data) {
        TokensX.switchTo(true, false)
        TokensX.fraction = data.fraction
        compare(TokensX.t.background.toString(), data.background)
    }

    function test_schemeBlendsDuringASwitch() {
        TokensX.switchTo(true, false)
        TokensX.fraction = 0.5
        const mid = TokensX.scheme.primary
        verify(!Qt.colorEqual(mid, "#3730a3") && !Qt.colorEqual(mid, "#a5b4fc"), mid)
    }

    function test_replacedRoles_data() {
        return [
            { tag: "light", dark: false, primary: "#3730a3", surface: "#ffffff", onSurface: "#1f2937", amber: "#fbbf24" },
            { tag: "dark", dark: true, primary: "#a5b4fc", surface: "#1c1c1e", onSurface: "#e4e4e7", amber: "#fbbf24" },
        ]
    }
    function test_replacedRoles(data) {
        TokensX.switchTo(data.dark, false)
        compare(TokensX.scheme.primary.toString(), data.primary)
        compare(TokensX.scheme.surface.toString(), data.surface)
        compare(TokensX.scheme.onSurface.toString(), data.onSurface)
        compare(TokensX.t.amber.toString(), data.amber)
        // Roles not replaced still come from the seed, in both brightnesses.
        verify(!Qt.colorEqual(TokensX.scheme.secondary, TokensX.scheme.primary))
    }

    function test_switchAnimatesOver200ms() {
        TokensX.switchTo(true, true)
        verify(TokensX.fraction < 0.5)
        compare(TokensX.t.background.toString(), "#f6f7fb")
        tryCompare(TokensX, "fraction", 1.0, 1000)
        compare(TokensX.t.background.toString(), "#121212")
    }

    function test_sectionLabelUpperCases() {
        const label = createTemporaryQmlObject("import QuorvelPath; SectionLabel { label: 'beginner steps' }", this)
        compare(label.text, "BEGINNER STEPS")
    }
}
