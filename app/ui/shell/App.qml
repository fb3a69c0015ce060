import QtQuick
import QtQuick.Controls.Material
import QuorvelPath

// The application shell: the one state object, the theme, the navigation stack, the message bar.
Rectangle {
    id: app

    // Seams for tests: where the course and the store live (empty: the defaults).
    property string coursePath: ""
    property string storePath: ""
    readonly property AppState appState: AppState {}
    // Where the learner was: window, zoom, and per day the tab and scroll position.
    readonly property UiState uiState: UiState {
        appState: app.appState
        window: app.Window.window
    }
    readonly property alias navigator: stack
    // Runs once, after the first frame has been drawn.
    signal firstFrameDrawn()
    // The first screen shows its content (home, not the loading indicator).
    readonly property bool ready: appState.loaded

    color: TokensX.t.background
    Material.theme: TokensX.dark ? Material.Dark : Material.Light
    Material.accent: TokensX.scheme.primary
    Material.primary: TokensX.scheme.primary
    Material.background: TokensX.t.background
    Material.foreground: TokensX.t.textBody

    // The shell is made and the course has had its chance to be adopted.
    property bool created: false
    Component.onCompleted: {
        if (coursePath !== "")
            appState.coursePath = coursePath
        if (storePath !== "")
            appState.storePath = storePath
        appState.load()
        created = true
    }

    Binding {
        target: app.Window.window
        when: app.Window.window !== null
        property: "color"
        value: app.color
    }

    Connections {
        id: frameWatch
        target: app.Window.window
        function onFrameSwapped() {
            frameWatch.enabled = false
            app.firstFrameDrawn()
        }
    }

    // Everything is laid out at 1/zoom of the window's size and scaled up by the zoom, so that
    // text and layout grow together (and narrow layouts take over when they no longer fit).
    Item {
        id: zoomed
        objectName: "zoomed"
        readonly property real zoom: app.uiState.zoom
        width: app.width / zoom
        height: app.height / zoom
        scale: zoom
        transformOrigin: Item.TopLeft

        // Made while the progress cannot be saved.
        Loader {
            id: saveProblemBar
            readonly property real shownHeight: item ? item.height : 0
            width: parent.width
            active: app.appState.saveProblem !== ""
            Component.onCompleted: setSource(Qt.resolvedUrl("../care/SaveProblemBar.qml"), { appState: app.appState })
        }
        // Made when the stored file could not be read at start, until dismissed.
        Loader {
            id: recoveryBar
            readonly property real shownHeight: item ? item.height : 0
            y: saveProblemBar.shownHeight
            width: parent.width
            active: app.appState.recoveryNotice !== ""
            Component.onCompleted: setSource(Qt.resolvedUrl("../care/RecoveryBar.qml"), { appState: app.appState, care: dataCare })
        }
        StackView {
            id: stack
            anchors.fill: parent
            anchors.topMargin: saveProblemBar.shownHeight + recoveryBar.shownHeight
            initialItem: shell
        }
    }

    // Ctrl+Plus is typed with or without Shift depending on the keyboard; one sequence may reach
    // the shortcut in two forms, which counts as ambiguous but means the same.
    Shortcut {
        sequences: ["Ctrl++", "Ctrl+=", "Ctrl+Shift+="]
        context: Qt.ApplicationShortcut
        onActivated: app.uiState.zoomIn()
        onActivatedAmbiguously: app.uiState.zoomIn()
    }
    Shortcut {
        sequences: ["Ctrl+-", "Ctrl+_"]
        context: Qt.ApplicationShortcut
        onActivated: app.uiState.zoomOut()
        onActivatedAmbiguously: app.uiState.zoomOut()
    }
    Shortcut {
        sequence: "Ctrl+0"
        context: Qt.ApplicationShortcut
        onActivated: app.uiState.resetZoom()
    }
    Shortcut {
        sequences: ["Ctrl+K", StandardKey.Find]
        context: Qt.ApplicationShortcut
        enabled: app.appState.loaded
        onActivated: app.openSearch()
    }

    // Search: the chosen result opens its day on the right tab at its section.
    // The dialog is made when first opened.
    function openSearch() {
        if (!searchLoader.item)
            searchLoader.setSource(Qt.resolvedUrl("../search/SearchDialog.qml"), { appState: app.appState })
        searchLoader.item.open()
    }
    signal resultOpened(var result)
    Loader { id: searchLoader }
    // Dialogs, menus and the message bar stand outside the zoomed content: they take the zoom
    // from here.
    Binding {
        target: Zoom
        property: "level"
        value: zoomed.zoom
    }
    Connections {
        target: searchLoader.item
        function onChosen(result) {
            app.uiState.requestPlace(result.place)
            app.appState.select(result.day)
            app.resultOpened(result)
        }
    }

    // Closing while the progress cannot be saved would lose what was changed since: ask first.
    property bool quitConfirmed: false
    Connections {
        target: app.Window.window
        function onClosing(close) {
            if (app.appState.saveProblem === "" || app.quitConfirmed)
                return
            close.accepted = false
            app.quitDialog().open()
        }
    }
    // Made when first needed, as are the message bar and the loading indicator: none is on a normal
    // first screen, and their types load with them.
    function quitDialog() {
        if (!quitLoader.item) {
            quitLoader.setSource(Qt.resolvedUrl("../care/QuitDialog.qml"), { appState: app.appState })
            quitLoader.item.quitConfirmed.connect(() => {
                app.quitConfirmed = true
                app.Window.window.close()
            })
        }
        return quitLoader.item
    }
    Loader { id: quitLoader }
    Connections {
        target: app.appState
        function onNotice(text) { app.showMessage(text, 8000) }
    }

    Component {
        id: shell
        Item {
            // Only while the course is not in memory: a running indicator keeps the window drawing.
            Loader {
                anchors.centerIn: parent
                // From the end of the shell's creation, which gives the course its first chance.
                active: app.created && !app.appState.loaded
                source: Qt.resolvedUrl("../controls/LoadingIndicator.qml")
            }
            Loader {
                anchors.fill: parent
                active: app.appState.loaded
                sourceComponent: Home {
                    id: homeScreen
                    appState: app.appState
                    uiState: app.uiState
                    stack: app.navigator
                    onSearchRequested: app.openSearch()
                    Connections {
                        target: app
                        function onResultOpened() { homeScreen.showSelectedDay() }
                    }
                }
            }
        }
    }

    // Once per run, after the first frame: offer a newer published version, if there is one.
    onFirstFrameDrawn: updateChecker.check()
    UpdateChecker {
        id: updateChecker
        onUpdateAvailable: (info) => {
            if (!app.Window.window)
                return
            const dialog = Qt.createComponent(Qt.resolvedUrl("../update/UpdateDialog.qml")).createObject(app, { info: info })
            // The learner's progress is backed up before new files replace the program.
            dialog.session.installStarting.connect(() => dataCare.backupBeforeUpdate())
            dialog.closed.connect(() => dialog.destroy())
            dialog.open()
        }
        // The last install was rolled back: say so once.
        onInstallFailed: (message) => app.showMessage(message, 10000)
    }
    DataCare {
        id: dataCare
        appState: app.appState
        // The backup offered in place of an unreadable file.
        onRestored: (ok, message) => {
            if (ok)
                app.appState.dismissRecovery()
            app.showMessage(message, 8000)
        }
    }

    // The message bar at the window's foot: `text` for `ms` milliseconds.
    property var messageBar: null
    function showMessage(text, ms, action, token) {
        if (!app.messageBar)
            app.messageBar = Qt.createComponent(Qt.resolvedUrl("../controls/Snackbar.qml")).createObject(app, { parent: app })
        app.messageBar.show(text, ms, action || "", token || "")
    }
    Connections {
        target: Messages
        function onRequested(text, ms, action, token) { app.showMessage(text, ms, action, token) }
    }
}
