pragma ComponentBehavior: Bound
import QtQuick
import QuorvelPath

// The frame of a practice card: surface fill, a 1-wide border, corner radius 10.
Rectangle {
    color: TokensX.t.surface
    border.width: 1
    border.color: TokensX.t.border
    radius: 10
}
