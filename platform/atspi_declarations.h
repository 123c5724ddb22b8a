// SPDX-License-Identifier: MIT
// What Qt's AT-SPI bridge declares for one object in its introspection: the
// interfaces, each method with the types of the arguments it takes, and each
// property with its type and whether it can be written. The guard in front
// of the bridge (atspi_guard.h) lets through only what these declare.
#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace platform {

struct DeclaredProperty {
    QString type; // its D-Bus signature, one complete type
    bool writable = false;
};

struct DeclaredInterface {
    QHash<QString, QString> methods; // member -> the types of its arguments in
    QHash<QString, DeclaredProperty> properties;
};

class AtSpiDeclarations {
public:
    // Read from the bridge's introspection of one object: the <interface>
    // elements of a D-Bus introspection document, with or without the
    // <node> around them.
    static AtSpiDeclarations FromIntrospection(const QString& xml);

    bool HasInterface(const QString& interface) const { return interfaces_.contains(interface); }
    // The types of the arguments a declared method takes; nothing when the
    // object declares no such method.
    std::optional<QString> MethodSignature(const QString& interface, const QString& member) const;
    std::optional<DeclaredProperty> Property(const QString& interface, const QString& name) const;

    // Adds a method that the bridge serves without declaring it, to an
    // interface the object declares.
    void AddMethod(const QString& interface, const QString& member, const QString& signature);

private:
    QHash<QString, DeclaredInterface> interfaces_;
};

} // namespace platform
