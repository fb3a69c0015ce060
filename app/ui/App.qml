import QtQuick
import QtQuick.Controls.Material
import QuorvelPath

// The application shell: the one state object, the theme, the navigation stack, the message bar.
Rectangle {
    id: app

    // The process's command-line arguments, handed over by the host.
    property list<string> arguments
    // Seams for tests: where the course and the store live (empty: the defaults).
    property string coursePath: ""
    property string storePath: ""
    readonly property AppState appState: AppState {}
    readonly property alias navigator: stack
    // Runs once, after the first frame has been drawn.
    signal firstFrameDrawn()

    color: TokensX.t.background
    Material.theme: TokensX.dark ? Material.Dark : Material.Light
    Material.accent: TokensX.scheme.primary
    Material.primary: TokensX.scheme.primary
    Material.background: TokensX.t.background
    Material.foreground: TokensX.t.textBody

    Component.onCompleted: {
        if (coursePath !== "")
            appState.coursePath = coursePath
        if (storePath !== "")
            appState.storePath = storePath
        appState.load()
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

    SaveProblemBar {
        id: saveProblemBar
        width: parent.width
        appState: app.appState
    }
    StackView {
        id: stack
        anchors.fill: parent
        anchors.topMargin: saveProblemBar.height
        initialItem: shell
    }

    // Closing while the progress cannot be saved would lose what was changed since: ask first.
    property bool quitConfirmed: false
    Connections {
        target: app.Window.window
        function onClosing(close) {
            if (app.appState.saveProblem === "" || app.quitConfirmed)
                return
            close.accepted = false
            quitDialog.open()
        }
    }
    MessageDialog {
        id: quitDialog
        objectName: "quitDialog"
        title: qsTr("Quit without saving?")
        message: qsTr("Your progress can't be saved: %1. What you changed since then is lost if you quit now.").arg(app.appState.saveProblem)
        acceptText: qsTr("Keep open")
        rejectText: qsTr("Quit anyway")
        onRejectClicked: {
            app.quitConfirmed = true
            app.Window.window.close()
        }
    }
    Connections {
        target: app.appState
        function onNotice(text) { snackbar.show(text, 8000) }
    }

    Component {
        id: shell
        Item {
            BusyIndicator {
                anchors.centerIn: parent
                running: !app.appState.loaded
                visible: running
                Accessible.name: qsTr("Loading")
            }
            Loader {
                anchors.fill: parent
                active: app.appState.loaded
                sourceComponent: Home {
                    appState: app.appState
                    stack: app.navigator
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
            const dialog = updateDialog.createObject(app, { info: info })
            // The learner's progress is backed up before new files replace the program.
            dialog.session.installStarting.connect(() => dataCare.backupBeforeUpdate())
            dialog.closed.connect(() => dialog.destroy())
            dialog.open()
        }
        // The last install was rolled back: say so once.
        onInstallFailed: (message) => snackbar.show(message, 10000)
    }
    DataCare {
        id: dataCare
        appState: app.appState
    }
    Component {
        id: updateDialog
        UpdateDialog {}
    }

    Snackbar {
        id: snackbar
        parent: app
    }
    Connections {
        target: Messages
        function onRequested(text, ms) { snackbar.show(text, ms) }
    }
}
