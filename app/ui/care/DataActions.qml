pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QuorvelPath

// What the learner can do with their stored progress: restore a backup, export it to a file,
// import it from one, start the course over. The menu that offers these calls the functions.
Item {
    id: root
    required property AppState appState
    readonly property alias restoreDialog: restoreDialog
    readonly property alias startOverDialog: confirmStartOver

    function restoreBackup() { restoreDialog.open() }
    // The dialogs open where the learner last exported or imported, else in a folder that exists
    // (a new account may have no documents folder); the file the dialog names is what is written.
    function exportProgress() {
        exportDialog.currentFolder = care.startFolder()
        exportDialog.selectedFile = exportDialog.currentFolder + "/quorvel-path-progress.json"
        exportDialog.open()
        dress(exportDialog)
    }
    function importProgress() {
        importDialog.currentFolder = care.startFolder()
        importDialog.open()
        dress(importDialog)
    }
    // The toolkit's own file dialog, where the desktop offers none, in the application's colours
    // and type (once open, its window exists). Its panes keep the toolkit's light colours
    // whatever the theme: in a dark theme it stays light, with the accent and text colours that
    // read on light (the inverse ones of the dark scheme).
    function dress(dialog) {
        DialogDress.dress(dialog, TokensX.dark ? {
            theme: Material.Light,
            accent: TokensX.scheme.inversePrimary,
            primary: TokensX.scheme.inversePrimary,
            highlightedText: TokensX.scheme.inverseOnSurface
        } : {
            theme: Material.Light,
            accent: TokensX.scheme.primary,
            primary: TokensX.scheme.primary,
            background: TokensX.t.surface,
            foreground: TokensX.t.textBody,
            highlightedText: TokensX.t.textBody
        })
    }
    function startOver() { confirmStartOver.open() }

    function say(text) { Messages.show(text, 4000) }

    DataCare {
        id: care
        appState: root.appState
        onRestored: (ok, message) => ok ? root.say(message) : problem.show(qsTr("The backup could not be restored"), message)
        onExported: (ok, message) => ok ? root.say(message) : problem.show(qsTr("The progress could not be exported"), message)
        onImportChecked: (ok, message) => ok ? confirmImport.open() : problem.show(qsTr("The file could not be imported"), message + " " + qsTr("Your progress is unchanged."))
        onImported: (ok, message) => ok ? root.say(message) : problem.show(qsTr("The file could not be imported"), message)
        onStartedOver: (ok, message) => ok ? root.say(message) : problem.show(qsTr("The course could not be started over"), message)
    }

    RestoreDialog {
        id: restoreDialog
        care: care
        onRestoreChosen: (path, when) => {
            confirmRestore.path = path
            confirmRestore.message = qsTr("Your progress becomes what it was on %1. Your current progress is kept as a backup first.").arg(when)
            confirmRestore.open()
        }
    }
    MessageDialog {
        id: confirmRestore
        property string path
        title: qsTr("Restore this backup?")
        acceptText: qsTr("Restore")
        rejectText: qsTr("Cancel")
        onAccepted: {
            restoreDialog.close()
            care.restore(path)
        }
    }

    // The toolkit's own dialogs where the desktop offers none, in the application's colours.
    FileDialog {
        id: exportDialog
        objectName: "exportDialog"
        title: qsTr("Export progress")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "json"
        nameFilters: [qsTr("Progress files (*.json)")]
        acceptLabel: qsTr("Save")
        rejectLabel: qsTr("Cancel")
        onAccepted: care.exportTo(selectedFile)
    }
    FileDialog {
        id: importDialog
        objectName: "importDialog"
        title: qsTr("Import progress")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("Progress files (*.json)"), qsTr("All files (*)")]
        acceptLabel: qsTr("Open")
        rejectLabel: qsTr("Cancel")
        onAccepted: care.checkImport(selectedFile)
    }
    MessageDialog {
        id: confirmImport
        objectName: "confirmImport"
        title: qsTr("Import this progress?")
        message: qsTr("The file holds %1. It replaces your current progress, which is kept as a backup first.").arg(care.pendingImport)
        acceptText: qsTr("Import")
        rejectText: qsTr("Cancel")
        onAccepted: care.confirmImport()
        onRejected: care.cancelImport()
    }
    MessageDialog {
        id: confirmStartOver
        objectName: "confirmStartOver"
        title: qsTr("Start the course over?")
        message: qsTr("Every day's completed mark, quiz scores, solved tasks, code drafts, review cards and activity are cleared, and you begin again at the first day. A backup of everything is made first: \u201cRestore from a backup\u2026\u201d brings it back.")
        acceptText: qsTr("Start over")
        rejectText: qsTr("Cancel")
        onAccepted: care.startOver()
    }
    MessageDialog {
        id: problem
        function show(heading, text) {
            title = heading
            message = text
            open()
        }
    }
}
