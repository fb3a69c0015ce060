import QtQuick
import QtTest
import QuorvelPath

// Zoom: Ctrl+Plus, Ctrl+Minus and Ctrl+0 scale all text and layout between 80% and 200%, and
// the zoom is there again after a restart (the same store).
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: appComponent
        App { anchors.fill: parent }
    }

    TestCase {
        name: "Zoom"
        when: windowShown

        function findNamed(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findNamed(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function test_keysScaleEverythingAndTheZoomIsKept() {
            const store = readingSupport.newStorePath()
            let app = createTemporaryObject(appComponent, root, { coursePath: readingSupport.course, storePath: store })
            tryVerify(() => app.appState.loaded && app.uiState.restored, 5000)
            const zoomed = findNamed(app, "zoomed")
            compare(zoomed.scale, 1)
            const steps = [[Qt.Key_Equal, 1.1], [Qt.Key_Plus, 1.25], [Qt.Key_Minus, 1.1], [Qt.Key_0, 1],
                           [Qt.Key_Minus, 0.9], [Qt.Key_Minus, 0.8], [Qt.Key_Minus, 0.8]]
            for (const [key, zoom] of steps) {
                keyClick(key, Qt.ControlModifier)
                fuzzyCompare(app.uiState.zoom, zoom, 1e-9)
                fuzzyCompare(zoomed.scale, zoom, 1e-9)
                // Laid out at 1/zoom of the window, so that it fills the window once scaled.
                fuzzyCompare(zoomed.width * zoomed.scale, app.width, 0.5)
                fuzzyCompare(zoomed.height * zoomed.scale, app.height, 0.5)
            }
            for (let i = 0; i < 12; ++i)
                keyClick(Qt.Key_Equal, Qt.ControlModifier)
            compare(app.uiState.zoom, 2)
            // At 200% the 1200-wide window lays out like a 600-wide one: the narrow layout.
            fuzzyCompare(zoomed.width, 600, 0.5)
            app.uiState.flush()
            app.destroy()
            wait(50)

            app = createTemporaryObject(appComponent, root, { coursePath: readingSupport.course, storePath: store })
            tryVerify(() => app.uiState.restored, 5000)
            compare(app.uiState.zoom, 2)
            compare(findNamed(app, "zoomed").scale, 2)
        }
    }
}
