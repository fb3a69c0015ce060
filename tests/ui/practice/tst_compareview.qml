import QtQuick
import QtTest
import QuorvelPath

Item {
    id: root
    width: 1000
    height: 1200

    Component {
        id: viewComponent
        CompareView { width: 800 }
    }
    Component {
        id: practiceComponent
        Practice { width: 900; height: 3000 }
    }

    TestCase {
        id: testCase
        name: "CompareView"
        when: windowShown

        PracticeFixture { id: fixture; testCase: testCase }

        readonly property string reference: "test('home', async ({ page }) => {\n  await page.goto('/');\n  await expect(page.getByRole('heading')).toHaveText('Welcome');\n});"

        function rowsOf(view) {
            const rows = fixture.find(view, "compareRows")
            const out = []
            for (let i = 0; i < rows.children.length; ++i)
                if (rows.children[i].row !== undefined)
                    out.push(rows.children[i])
            return out
        }

        function test_differingLinesAndWordsAreMarked() {
            const draft = "test('home', async ({ page }) => {\n    await page.goto('/');\n  await expect(page.getByText('heading')).toHaveText('Welcome');\n  await page.close();\n});"
            const view = createTemporaryObject(viewComponent, root, { draft: draft, reference: reference, sideBySide: true })
            waitForRendering(view)
            // The re-indented line is the same; the changed one and the extra one differ.
            compare(fixture.find(view, "compareSummary").text, "2 lines differ.")
            const kinds = rowsOf(view).map(r => r.row.kind)
            compare(kinds, ["same", "same", "changed", "removed", "same"])
            const changed = rowsOf(view)[2].row
            verify(changed.leftHtml.indexOf(">getByText</span>") > 0, changed.leftHtml)
            verify(changed.rightHtml.indexOf(">getByRole</span>") > 0, changed.rightHtml)
            verify(changed.leftHtml.indexOf(">toHaveText</span>") < 0, "unchanged words are not marked")

            // Turning white space on shows the re-indented line as a difference too.
            mouseClick(fixture.find(view, "whitespaceToggle"))
            compare(fixture.find(view, "compareSummary").text, "3 lines differ.")
        }

        // WCAG contrast ratio of two colours.
        function contrast(a, b) {
            const lum = c => {
                const ch = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
                return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b)
            }
            const la = lum(a), lb = lum(b)
            return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
        }
        function test_differingLinesReadableInBothThemes_data() {
            return [ { tag: "light", dark: false }, { tag: "dark", dark: true } ]
        }
        function test_differingLinesReadableInBothThemes(data) {
            const view = createTemporaryObject(viewComponent, root, { draft: "a\nb", reference: "a\nc", sideBySide: true,
                                                                     colours: TokensX.of(data.dark) })
            waitForRendering(view)
            // The changed row's cells are drawn with the view's tints and text colour.
            const cells = rowsOf(view)[1].item.children
            compare(cells[0].color, view.leftLine)
            compare(cells[1].color, view.rightLine)
            for (const name of ["leftLine", "rightLine", "leftWord", "rightWord"]) {
                const tint = view[name]
                verify(contrast(view.codeText, tint) >= 4.5, name + ": code text " + contrast(view.codeText, tint).toFixed(2) + ":1")
                verify(contrast(tint, view.colours.codeBackground) > 1.1, name + " stands out from the code background")
            }
            for (const name of ["leftLine", "rightLine"])
                verify(contrast(view.gutterText, view[name]) >= 4.5, name + ": line numbers " + contrast(view.gutterText, view[name]).toFixed(2))
        }

        function test_sideBySideFromWideWindowsOneColumnBelow_data() {
            return [ { tag: "side by side", side: true, cells: 2 }, { tag: "one column", side: false, cells: 1 } ]
        }
        function test_sideBySideFromWideWindowsOneColumnBelow(data) {
            const view = createTemporaryObject(viewComponent, root, { draft: "a\nb", reference: "a\nc", sideBySide: data.side })
            waitForRendering(view)
            const changed = rowsOf(view)[1].item
            // Side by side the two lines share a row; in one column they stand one above the other.
            const cells = []
            for (let i = 0; i < changed.children.length; ++i)
                if (changed.children[i].visible && changed.children[i].html !== undefined)
                    cells.push(changed.children[i])
            compare(cells.length, 2)
            if (data.side)
                compare(cells[0].y, cells[1].y)
            else
                verify(cells[1].y >= cells[0].y + cells[0].height)
            compare(cells[0].Accessible.name, "Your code, line 2, differs: b")
            compare(cells[1].Accessible.name, "Reference solution, line 2, differs: c")
        }

        function test_anEmptyDraftSaysSo() {
            const view = createTemporaryObject(viewComponent, root, { draft: "", reference: reference })
            compare(fixture.find(view, "compareSummary").text, "Your code is empty: the whole reference solution is new to it.")
        }
    
        // The mini project keeps the learner's code like a task draft and compares it.
        function test_miniProjectCodeIsKeptAndCompared() {
            const path = practiceSupport.newStorePath()
            const state = fixture.loadedState(root, path)
            state.select(1)
            let page = createTemporaryObject(practiceComponent, root, { day: state.day, appState: state })
            waitForRendering(page)
            const editor = fixture.find(page, "projectEditor")
            editor.text = "step1();\nstep3();"
            fixture.waitForStored(state, "project.1", "step1();\nstep3();")
            const button = fixture.find(page, "projectCompareButton")
            compare(button.text, "Compare with reference solution")
            mouseClick(button)
            compare(button.text, "Hide reference solution")
            const view = fixture.find(page, "projectCompare")
            verify(view.visible)
            compare(view.draft, "step1();\nstep3();")
            compare(view.reference, state.day.exercise.solution)

            // Read again on the next start.
            const again = fixture.loadedState(root, path)
            again.select(1)
            page = createTemporaryObject(practiceComponent, root, { day: again.day, appState: again })
            compare(fixture.find(page, "projectEditor").text, "step1();\nstep3();")
        }
    }
}
