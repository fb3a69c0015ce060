#pragma once
// Looking up a QML item's property once, for reading it often.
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

} // namespace quorvel
