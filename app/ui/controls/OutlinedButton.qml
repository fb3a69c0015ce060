import QtQuick
import QuorvelPath

ButtonBase { kind: "outlined" }
