import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import QuorvelPath

Item {
    id: top
    width: 900
    height: 700

    readonly property string digest: "ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789"

    function manifest(extra) {
        const m = { version: "1.2.0+7", url: "https://example.com/quorvel_path.zip", sha256: top.digest }
        for (const k in extra)
            m[k] = extra[k]
        return testSupport.info(JSON.stringify(m))
    }

    Component {
        id: dialogComponent
        UpdateDialog {}
    }
    Component {
        id: rowComponent
        StepRow { width: 420 }
    }

    TestCase {
        id: test
        name: "UpdateDialog"
        when: windowShown

        function all(item, pred, out) {
            out = out || []
            if (!item)
                return out
            if (pred(item))
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                all(item.children[i], pred, out)
            return out
        }
        function texts(item) {
            return all(item, (o) => o.visible && o instanceof Text && o.text !== "" && o.font.family !== AppFonts.iconFamily)
        }
        function textItem(item, text) {
            const found = all(item, (o) => o instanceof Text && o.text === text)
            return found.length > 0 ? found[0] : null
        }
        function button(dialog, text) {
            const found = all(dialog.footer, (o) => o.text === text && typeof o.clicked === "function" && o.visible)
            return found.length > 0 ? found[0] : null
        }
        function open(props) {
            const d = createTemporaryObject(dialogComponent, top, props)
            verify(d)
            d.open()
            tryCompare(d, "opened", true)
            return d
        }

        function test_offer() {
            const d = open({ info: top.manifest({ notes: "New lessons on mocking." }) })
            compare(d.title, "Update available: v1.2.0")
            const intro = textItem(d.contentItem, "You have v" + testSupport.shownVersion + ". Your progress and saved code are kept.")
            verify(intro && intro.visible)
            verify(Qt.colorEqual(intro.color, TokensX.t.textMuted))
            compare(intro.font.pixelSize, 13)
            const notes = textItem(d.contentItem, "New lessons on mocking.")
            verify(notes && notes.visible)
            verify(Qt.colorEqual(notes.color, TokensX.t.textBody))
            compare(d.contentItem.width, 420)
            verify(button(d, "Later"))
            verify(button(d, "Update now"))
            compare(texts(d.contentItem).length, 2)  // no rows, no error
        }

        function test_noNotesNoText() {
            const d = open({ info: top.manifest({}) })
            compare(texts(d.contentItem).length, 1)
        }

        function test_laterAndEscapeClose() {
            const d = open({ info: top.manifest({}) })
            mouseClick(button(d, "Later"))
            tryCompare(d, "visible", false)
            d.open()
            tryCompare(d, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(d, "visible", false)
        }

        // As root, permission bits do not stop a write, so the app "folder" is a regular file.
        function test_appFolderNotWritable() {
            const d = open({ info: top.manifest({}), executablePath: testSupport.newFile() + "/quorvel_path",
                             tempFolder: testSupport.newFolder() })
            mouseClick(button(d, "Update now"))
            const message = "Can't write to the app folder. Move the app to a folder you own (e.g. Documents) "
                          + "or download the new version manually."
            tryVerify(() => textItem(d.contentItem, message) !== null && textItem(d.contentItem, message).visible)
            verify(Qt.colorEqual(textItem(d.contentItem, message).color, TokensX.t.error))
            compare(textItem(d.contentItem, message).font.pixelSize, 13)
            verify(button(d, "Try again"))
            verify(button(d, "Later"))
            compare(all(d.contentItem, (o) => o instanceof StepRow).length, 0)
        }

        // A package address nothing listens on: the download fails at once with the system's text.
        function test_failedDownloadRows() {
            const app = testSupport.newFolder()
            const d = open({ info: top.manifest({ url: "http://127.0.0.1:9/update.zip" }),
                             executablePath: app + "/quorvel_path", tempFolder: testSupport.newFolder() })
            mouseClick(button(d, "Update now"))
            // Busy: no buttons at all.
            verify(d.session.busy)
            verify(!d.footer.visible)
            tryVerify(() => d.session.failed, 10000)
            verify(d.footer.visible)
            verify(button(d, "Try again"))
            const rows = all(d.contentItem, (o) => o instanceof StepRow && o.visible)
            compare(rows.length, 4)
            compare(rows.map((r) => r.label), ["Download", "Verify file", "Unpack", "Install and restart"])
            compare(rows.map((r) => r.status), [-1, 2, 2, 2])
            verify(textItem(d.contentItem, d.session.errorText).visible)
        }

        function test_stepRowMarkers_data() {
            return [
                { tag: "done", status: 1, icon: "check_circle", color: "success", caption: "textBody" },
                { tag: "failed", status: -1, icon: "error", color: "error", caption: "textBody" },
                { tag: "waiting", status: 2, icon: "radio_button_unchecked", color: "textMuted", caption: "textMuted" },
            ]
        }
        function test_stepRowMarkers(data) {
            const row = createTemporaryObject(rowComponent, top, { caption: "Unpack", status: data.status })
            const icons = all(row, (o) => o instanceof Icon && o.visible)
            compare(icons.length, 1)
            compare(icons[0].name, data.icon)
            compare(icons[0].size, 20)
            verify(Qt.colorEqual(icons[0].color, TokensX.t[data.color]))
            const caption = textItem(row, "Unpack")
            verify(Qt.colorEqual(caption.color, TokensX.t[data.caption]))
            compare(all(row, (o) => o instanceof ProgressBar && o.visible).length, 0)
            compare(all(row, (o) => o instanceof StepSpinner && o.visible).length, 0)
        }

        function test_runningDownloadRow_data() {
            return [
                { tag: "length known", progress: 0.42, label: "Download  42%", indeterminate: false },
                { tag: "no length", progress: undefined, label: "Download", indeterminate: true },
            ]
        }
        function test_runningDownloadRow(data) {
            const row = createTemporaryObject(rowComponent, top, {
                caption: "Download", status: 0, showsBar: true, downloadProgress: data.progress,
                label: data.label })
            verify(textItem(row, data.label).visible)
            compare(all(row, (o) => o instanceof Icon && o.visible).length, 0)
            const spinner = all(row, (o) => o instanceof StepSpinner && o.visible)
            compare(spinner.length, 1)
            compare(spinner[0].stroke, 2.5)
            const bars = all(row, (o) => o instanceof ProgressBar && o.visible)
            compare(bars.length, 1)
            compare(bars[0].indeterminate, data.indeterminate)
            if (!data.indeterminate)
                compare(bars[0].value, data.progress)
        }
    }
}
