// SPDX-License-Identifier: MIT
#include "platform/atspi_declarations.h"

#include <QXmlStreamReader>

namespace platform {

// Turns a bridge's introspection XML into lookup tables, which the guard asks before it forwards a
// request. One pass over the XML fills a hash of interfaces, and the lookups then return copies
// from it, or nothing when the interface or the member is absent. AddMethod extends the tables
// after parsing.
AtSpiDeclarations AtSpiDeclarations::FromIntrospection(const QString& xml)
{
    AtSpiDeclarations declarations;
    // The bridge's introspection is a list of <interface> elements; a
    // document of one node holds them all the same.
    const QString document = xml.trimmed().startsWith(u"<node") ? xml : QStringLiteral("<node>") + xml + QStringLiteral("</node>");
    QXmlStreamReader reader(document);
    // Both point into the hashes being filled. Each is set again by the next insertion into its
    // own hash, so a rehash leaves no stale pointer in use.
    DeclaredInterface* interface = nullptr;
    QString* method = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString nameAttribute = attributes.value(QLatin1String("name")).toString();
            if (name == u"interface") {
                interface = &declarations.interfaces_[nameAttribute];
            } else if (name == u"method" && interface) {
                // The entry exists before any argument is seen, so a method without arguments has
                // an empty signature, not a missing one. In-arguments of types i, i and u build up
                // "iiu"; an argument without a direction counts as in.
                method = &interface->methods[nameAttribute];
            } else if (name == u"property" && interface) {
                interface->properties.insert(
                    nameAttribute, {attributes.value(QLatin1String("type")).toString(),
                                    attributes.value(QLatin1String("access")).contains(u"write")});
            } else if (name == u"arg" && method && attributes.value(QLatin1String("direction")) != u"out") {
                *method += attributes.value(QLatin1String("type"));
            }
        } else if (reader.isEndElement()) {
            // Without this reset, the arguments of a signal that follows would be appended to the
            // last method's signature.
            if (reader.name() == u"method")
                method = nullptr;
            else if (reader.name() == u"interface")
                interface = nullptr;
        }
    }
    // Malformed XML discards even the interfaces read before the error.
    if (reader.hasError())
        return {}; // nothing declared is nothing let through
    return declarations;
}

// An empty string means declared without arguments; callers must tell it from nullopt.
std::optional<QString> AtSpiDeclarations::MethodSignature(const QString& interface, const QString& member) const
{
    const auto found = interfaces_.constFind(interface);
    if (found == interfaces_.constEnd())
        return std::nullopt;
    const auto method = found->methods.constFind(member);
    if (method == found->methods.constEnd())
        return std::nullopt;
    return *method;
}

std::optional<DeclaredProperty> AtSpiDeclarations::Property(const QString& interface, const QString& name) const
{
    const auto found = interfaces_.constFind(interface);
    if (found == interfaces_.constEnd())
        return std::nullopt;
    const auto property = found->properties.constFind(name);
    if (property == found->properties.constEnd())
        return std::nullopt;
    return *property;
}

void AtSpiDeclarations::AddMethod(const QString& interface, const QString& member, const QString& signature)
{
    // Looked up with find, not operator[], so an undeclared interface is not created. An existing
    // signature is replaced.
    const auto found = interfaces_.find(interface);
    if (found != interfaces_.end())
        found->methods.insert(member, signature);
}

} // namespace platform
