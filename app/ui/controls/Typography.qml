pragma Singleton
import QtQuick

// The type scale: every text size of the screens, by what the text is.
QtObject {
    // meta lines, small upper-case headings, chips
    readonly property int small: 12
    // secondary lines: explanations, dialog intros, results
    readonly property int caption: 13
    // labels: buttons, tabs, task labels, status lines, message bar
    readonly property int label: 14
    // running text: lessons, questions, steps
    readonly property int body: 15
    // headings of the practice page and the task cards
    readonly property int title: 18
    // the day's title on a narrow window
    readonly property int titleLarge: 20
    // dialog titles and the day list's heading
    readonly property int headline: 22
    // the day's title in the day view
    readonly property int display: 24
    // the line height of code (editors, code blocks), as a multiple of the font's natural height
    readonly property real codeLineHeight: 1.45
}
