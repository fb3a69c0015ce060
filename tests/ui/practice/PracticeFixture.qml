import QtQuick
import QtTest
import QuorvelPath

// Loaded application states over the fixture course, each with its own store file, and finders
// for the pieces of a practice page.
QtObject {
    id: fixture
    property TestCase testCase

    // A loaded state over `storePath` (a fresh store file when omitted) and the fixture course
    // (or `coursePath`).
    function loadedState(parent, storePath, coursePath) {
        const path = storePath === undefined ? practiceSupport.newStorePath() : storePath
        const state = testCase.createTemporaryObject(stateComponent, parent, {
            coursePath: coursePath === undefined ? practiceSupport.course : coursePath, storePath: path
        })
        const spy = testCase.createTemporaryObject(spyComponent, parent, { target: state, signalName: "loadFinished" })
        state.load()
        spy.wait(5000)
        testCase.verify(state.loaded && state.hasStore, "the fixture course and the store are loaded")
        return state
    }

    // The value the state's store file holds under `key`, once the background write has landed.
    function waitForStored(state, key, value) {
        testCase.tryVerify(() => practiceSupport.storedValue(state.storePath, key) === value, 5000,
                           "the store file holds " + JSON.stringify(value) + " under " + key)
    }

    function find(root, name) {
        const item = testCase.findChild(root, name)
        testCase.verify(item !== null, "found " + name)
        return item
    }

    property Component stateComponent: Component { AppState {} }
    property Component spyComponent: Component { SignalSpy {} }
}
