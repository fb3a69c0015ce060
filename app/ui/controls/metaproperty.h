#pragma once
// Looking up a QML item's property or signal once, for using it often. The toolkit's item types
// behind these (a TextEdit, a Flickable) are not public, so they are found by name.
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>

namespace quorvel {

// The property `name` of `object`'s type (not valid when it has none). Reading a QMetaProperty
// skips the search by name that QObject::property() makes on every call.
inline QMetaProperty propertyOf(const QObject* object, const char* name)
{
    const QMetaObject* meta = object->metaObject();
    return meta->property(meta->indexOfProperty(name));
}

// Connects `sender`'s signal `signal` (a normalized signature, "cursorPositionChanged()") to
// `receiver`'s slot or invokable `method` ("reveal()"). An empty connection when either is missing.
inline QMetaObject::Connection connectByName(QObject* sender, const char* signal, QObject* receiver, const char* method)
{
    const QMetaObject* from = sender->metaObject();
    const QMetaObject* to = receiver->metaObject();
    const int s = from->indexOfSignal(signal);
    const int m = to->indexOfMethod(method);
    if (s < 0 || m < 0)
        return {};
    return QObject::connect(sender, from->method(s), receiver, to->method(m));
}

} // namespace quorvel
