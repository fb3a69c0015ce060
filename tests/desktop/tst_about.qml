import QtQuick
import QtQuick.Controls
import QtTest
import QuorvelPath

Item {
    id: top
    width: 900
    height: 800

    readonly property string rest: ',"url":"https://e.com/p.zip","sha256":"' + "c".repeat(64) + '"}'

    Component {
        id: stateComponent
        AppState {}
    }
    Component {
        id: menuComponent
        MoreMenu {}
    }
    Component {
        id: aboutComponent
        AboutDialog {}
    }

    TestCase {
        id: test
        name: "About"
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
        function named(item, name) {
            const found = all(item, (o) => o.objectName === name)
            return found.length > 0 ? found[0] : null
        }
        function newState() {
            const s = createTemporaryObject(stateComponent, top)
            s.storePath = testSupport.newPath("preferences.json")
            return s
        }
        function openAbout(props) {
            const d = createTemporaryObject(aboutComponent, top, props)
            verify(d)
            d.open()
            tryCompare(d, "opened", true)
            return d
        }

        function test_menuOpensAbout() {
            const menu = createTemporaryObject(menuComponent, top, { appState: newState() })
            compare(menu.Accessible.name, "More options")
            mouseClick(menu)
            tryCompare(menu.menu, "opened", true)
            const texts = []
            for (let i = 0; i < menu.menu.count; ++i)
                texts.push(menu.menu.itemAt(i).text ?? "")
            compare(texts, ["Restore from a backup…", "Export progress…", "Import progress…", "Start the course over…", "", "About Quorvel Path"])
            const item = menu.menu.itemAt(menu.menu.count - 1)
            mouseClick(item)
            tryCompare(menu.aboutDialog, "opened", true)
            compare(menu.aboutDialog.title, "About Quorvel Path")
            tryCompare(menu.menu, "visible", false)
            menu.aboutDialog.close()
            tryCompare(menu.aboutDialog, "visible", false)
        }

        function test_showsVersionDataFolderAndLicence() {
            const state = newState()
            const d = openAbout({ appState: state })
            compare(AboutInfo.version, testSupport.expectedVersion)
            compare(named(d.contentItem, "aboutVersion").text, "Version " + testSupport.expectedVersion)
            const folder = state.storePath.substring(0, state.storePath.lastIndexOf("/"))
            compare(named(d.contentItem, "aboutDataFolder").text, testSupport.nativePath(folder))
            verify(named(d.contentItem, "aboutLicence").text.indexOf("MIT License") >= 0)
            verify(named(d.contentItem, "openDataFolderButton").visible)
            d.close()
        }

        function test_openFolderRefusesWhatCannotBeAFolder() {
            compare(AboutInfo.openFolder(""), false)
            compare(AboutInfo.openFolder(testSupport.newFile() + "/below"), false)
            compare(AboutInfo.folderOf(""), "")
        }

        // A self-updating build without a signing key says so; every other build says nothing.
        function test_unsignedBuildSaysSo_data() {
            return [
                { tag: "unsigned", selfUpdate: true, unsignedUpdates: true, shown: true },
                { tag: "signed", selfUpdate: true, unsignedUpdates: false, shown: false },
                { tag: "system package", selfUpdate: false, unsignedUpdates: false, shown: false },
            ]
        }
        function test_unsignedBuildSaysSo(data) {
            const d = openAbout({ appState: newState(), selfUpdate: data.selfUpdate, unsignedUpdates: data.unsignedUpdates })
            const line = named(d.contentItem, "aboutUnsigned")
            compare(line.visible, data.shown)
            verify(line.text.startsWith("Unsigned build"))
            d.close()
        }
        function test_unsignedFollowsTheBuiltInKey() {
            compare(AboutInfo.unsignedUpdates, AboutInfo.selfUpdate && testSupport.builtInKeyEmpty)
        }

        function test_checkForUpdatesOnlyWhenTheBuildUpdatesItself() {
            const off = openAbout({ appState: newState(), selfUpdate: false })
            compare(named(off.contentItem, "checkForUpdatesButton").visible, false)
            off.close()
            const on = openAbout({ appState: newState(), selfUpdate: true })
            compare(named(on.contentItem, "checkForUpdatesButton").visible, true)
            on.close()
        }

        function test_checkForUpdates_data() {
            return [
                { tag: "nothing newer", status: 200, body: '{"version":"' + AboutInfo.version + '"' + top.rest,
                  text: "You have the latest version." },
                { tag: "server error", status: 503, body: "{}",
                  text: "The check failed. Check your internet connection and try again." },
            ]
        }
        function test_checkForUpdates(data) {
            if (!AboutInfo.selfUpdate)
                skip("this build has no self-updater")
            const d = openAbout({ appState: newState(), manifestUrl: testSupport.serve(data.status, data.body) })
            const status = named(d.contentItem, "updateStatus")
            compare(status.visible, false)
            mouseClick(named(d.contentItem, "checkForUpdatesButton"))
            tryCompare(status, "text", data.text, 10000)
            verify(status.visible)
            compare(d.opened, true)
            compare(d.offer, null)
            d.close()
            tryCompare(d, "visible", false)
            d.open()
            compare(status.visible, false)
            d.close()
        }

        function test_checkForUpdatesOffersANewerVersion() {
            if (!AboutInfo.selfUpdate)
                skip("this build has no self-updater")
            const d = openAbout({ appState: newState(), manifestUrl: testSupport.serve(200, '{"version":"99.0.0"' + top.rest) })
            mouseClick(named(d.contentItem, "checkForUpdatesButton"))
            tryVerify(() => d.offer !== null, 10000)
            tryCompare(d.offer, "opened", true)
            tryCompare(d, "visible", false)
            compare(d.offer.info.version, "99.0.0")
            d.offer.close()
            tryCompare(d, "offer", null) // closing destroys it
        }
    }
}
