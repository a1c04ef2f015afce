// SPDX-License-Identifier: GPL-3.0-or-later
// Window tests reach a window's widgets by the names the windows give them (objectName()),
// never through members.
#pragma once

#include <QByteArray>
#include <QMdiSubWindow>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace testing_support {

// Whether `child` belongs to `top` itself rather than to an MDI child window inside it.
inline bool belongsTo(const QObject* child, const QObject* top) {
    for (const QObject* p = child->parent(); p != nullptr && p != top; p = p->parent()) {
        if (qobject_cast<const QMdiSubWindow*>(p) != nullptr) {
            return false;
        }
    }
    return true;
}

// The child of `parent` named `name` (its own, not an MDI child window's); ends the test run
// when there is none, naming it.
template <typename T>
T* named(const QObject* parent, const char* name) {
    const QList<T*> found = parent->findChildren<T*>(QString::fromLatin1(name));
    for (T* child : found) {
        if (belongsTo(child, parent)) {
            return child;
        }
    }
    qFatal("No child named %s in %s", name, parent->metaObject()->className());
    return nullptr;
}

template <typename T>
T* named(const QObject& parent, const char* name) {
    return named<T>(&parent, name);
}

template <typename T, typename Owner>
T* named(const std::unique_ptr<Owner>& parent, const char* name) {
    return named<T>(parent.get(), name);
}

}  // namespace testing_support
