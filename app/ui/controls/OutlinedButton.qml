pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

ButtonBase { kind: "outlined" }
