import QtQuick
import QuorvelPath

ButtonBase { kind: "filled" }
