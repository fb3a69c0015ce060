import QtQuick
import QtTest
import QuorvelPath

// Makes loaded application states over the fixture courses, each with a fresh store.
QtObject {
    id: fixture
    property int counter: 0
    property TestCase testCase

    function loadedState(course, parent) {
        counter += 1
        const state = testCase.createTemporaryObject(stateComponent, parent, {
            coursePath: testSupport.fixtures + "/" + course,
            storePath: testSupport.tempDir + "/store-" + testCase.name + "-" + counter + ".json"
        })
        const spy = testCase.createTemporaryObject(spyComponent, parent, { target: state, signalName: "loadFinished" })
        state.load()
        spy.wait(5000)
        testCase.verify(state.loaded, "the fixture course loads")
        return state
    }

    property Component stateComponent: Component { AppState {} }
    property Component spyComponent: Component { SignalSpy {} }
}
