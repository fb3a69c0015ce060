import QtQuick
import QtTest
import QtQuick.Controls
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
    Component {
        id: dayViewComponent
        DayView {}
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
    
        // What stands outside the zoomed content takes the zoom too: the search dialog, the ⋮
        // menu and About, each fitting the window once scaled.
        function test_popupsFollowTheZoom() {
            const app = createTemporaryObject(appComponent, root, { coursePath: readingSupport.course, storePath: readingSupport.newStorePath() })
            tryVerify(() => app.appState.loaded && app.uiState.restored, 5000)
            app.uiState.zoom = 2
            compare(Zoom.level, 2)

            app.openSearch()
            const search = findChild(app, "searchDialog")
            tryCompare(search, "opened", true)
            compare(search.scale, 2)
            verify(search.width * 2 <= app.width && search.height * 2 <= app.height, "fits: " + search.width + "×" + search.height)
            search.close()
            tryCompare(search, "visible", false)

            const more = findChild(app, "moreOptionsButton")
            more.clicked()
            tryVerify(() => more.menu && more.menu.opened, 3000)
            compare(more.menu.scale, 2)
            more.showAbout()
            more.menu.close()
            let about = null
            tryVerify(() => (about = more.aboutDialog) && about.opened, 3000)
            compare(about.scale, 2)
            verify(about.width * 2 <= app.width, "About fits: " + about.width)
            about.close()
            app.uiState.zoom = 1
            compare(search.scale, 1)
        }

        // What a screen magnifier or a pointer-driven screen reader is told of an item is where it
        // stands on screen: at 200 % its accessible box is twice the laid-out size, at its place.
        function test_accessibleExtentsFollowTheZoom() {
            const app = createTemporaryObject(appComponent, root, { coursePath: readingSupport.course, storePath: readingSupport.newStorePath() })
            tryVerify(() => app.appState.loaded && app.uiState.restored, 5000)
            for (const zoom of [1, 2]) {
                app.uiState.zoom = zoom
                for (const name of ["continueButton", "searchButton"]) {
                    const item = findChild(app, name)
                    tryVerify(() => item.visible && item.width > 0, 2000, name)
                    const box = access.info(item)
                    const at = item.mapToGlobal(0, 0)
                    const tag = name + " at " + zoom + ": " + JSON.stringify(box)
                    verify(Math.abs(box.width - item.width * zoom) <= 1, tag)
                    verify(Math.abs(box.height - item.height * zoom) <= 1, tag)
                    verify(Math.abs(box.x - at.x) <= 1 && Math.abs(box.y - at.y) <= 1, tag)
                }
            }
        }

        // In a short day view (a small window or a large zoom) the bars above and below the page
        // leave most of it to the page once it is scrolled.
        function test_barsLeaveTheShortViewToThePage() {
            const app = createTemporaryObject(appComponent, root, { coursePath: readingSupport.course, storePath: readingSupport.newStorePath() })
            tryVerify(() => app.appState.loaded && app.uiState.restored, 5000)
            const view = createTemporaryObject(dayViewComponent, root, { appState: app.appState, uiState: app.uiState, width: 600, height: 400 })
            tryVerify(() => view.placed, 3000)
            const page = view.currentPage
            verify(page.flickable.height >= 0.6 * view.height, "at the top, the header is one line: page " + page.flickable.height + " of " + view.height)
            page.scrollTo(300)
            tryVerify(() => page.flickable.height >= 0.7 * view.height, 2000, "page " + page.flickable.height + " of " + view.height)
            page.scrollTo(0)
            tryVerify(() => findChild(view, "dayTitle").visible, 2000, "at the top the header shows again")
        }
    }
}
