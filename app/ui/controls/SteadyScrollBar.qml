import QtQuick
import QtQuick.Controls

// A scroll bar that is shown or hidden at once, by its policy: the style's fade would keep the
// window drawing while a page is built, and the style shows the handle only through that fade,
// so here the handle is simply there while the bar is shown.
ScrollBar {
    id: bar
    transitions: []
    Binding { target: bar.contentItem; property: "opacity"; value: 1 }
    Binding { target: bar.background; property: "opacity"; value: 1 }
}
