import QtQuick
import QuorvelPath

ButtonBase { kind: "text" }
