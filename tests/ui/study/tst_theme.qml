import QtQuick
import QtTest
import QuorvelPath

TestCase {
    name: "Theme"

    function test_sectionLabelUpperCases() {
        const label = createTemporaryQmlObject("import QuorvelPath; SectionLabel { label: 'beginner steps' }", this)
        compare(label.text, "BEGINNER STEPS")
    }
}
