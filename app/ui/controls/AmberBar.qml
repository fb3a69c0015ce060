pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// The decorative amber mark above a title.
Rectangle {
    width: 40
    height: 5
    radius: 3
    color: TokensX.t.amber
    Accessible.ignored: true
}
