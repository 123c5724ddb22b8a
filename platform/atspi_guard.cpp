// SPDX-License-Identifier: MIT
#include "platform/atspi_guard.h"

#include "platform/memo/text_range_geometry.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QXmlStreamReader>
#include <QtDebug>

#include <algorithm>
#include <optional>

namespace platform {
namespace {

// Where Qt's bridge stands: its connection to the accessibility bus and the
// path under which it serves every accessible object.
const QString BridgeConnection = QStringLiteral("a11y");
const QString AccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");

const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString TextInterface = QStringLiteral("org.a11y.atspi.Text");
const QString EditableTextInterface = QStringLiteral("org.a11y.atspi.EditableText");
const QString ValueInterface = QStringLiteral("org.a11y.atspi.Value");
const QString ApplicationInterface = QStringLiteral("org.a11y.atspi.Application");

const QString InvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString NotSupported = QStringLiteral("org.freedesktop.DBus.Error.NotSupported");
const QString UnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");

// AT-SPI's coordinate types.
enum CoordType : uint { Screen = 0, Window = 1, Parent = 2 };

// The accessible object a path of the bridge's stands for.
QAccessibleInterface* InterfaceAt(const QString& path)
{
    const QString prefix = AccessiblePath + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return nullptr;
    const QStringView id = QStringView(path).mid(prefix.size());
    if (id == u"root")
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    bool ok = false;
    const uint number = id.toUInt(&ok);
    return ok ? QAccessible::accessibleInterface(number) : nullptr;
}

// The window an object is in, for window coordinates: the object below the
// application.
QAccessibleInterface* WindowOf(QAccessibleInterface* object)
{
    if (object->role() == QAccessible::Window)
        return object;
    QAccessibleInterface* parent = object->parent();
    while (parent && parent->role() != QAccessible::Application) {
        object = parent;
        parent = parent->parent();
    }
    return object;
}

QRect FromScreen(QAccessibleInterface* object, QRect rect, uint coordType)
{
    QAccessibleInterface* origin = coordType == Window   ? WindowOf(object)
                                   : coordType == Parent ? object->parent()
                                                         : nullptr;
    if (origin)
        rect.translate(-origin->rect().topLeft());
    return rect;
}

class Guard : public QDBusVirtualObject {
public:
    explicit Guard(QDBusVirtualObject* bridge) : bridge_(bridge) {}

    QString introspect(const QString& path) const override
    {
        return bridge_ ? bridge_->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (!bridge_)
            return false;
        if (message.type() != QDBusMessage::MethodCallMessage)
            return bridge_->handleMessage(message, connection);
        const QString interface = message.interface();
        const QString member = message.member();
        const QString signature = message.signature();
        const auto refuse = [&](const QString& error, const QString& why) {
            connection.send(message.createErrorReply(error, why));
            return true;
        };

        if (interface == PropertiesInterface) {
            // The bridge reads the interface and the name, and for Set the
            // value, without looking how many arguments came.
            if (member == u"GetAll")
                return refuse(NotSupported, QStringLiteral("properties are read one by one"));
            if ((member == u"Get" && signature != u"ss") || (member == u"Set" && signature != u"ssv"))
                return refuse(InvalidArgs, QStringLiteral("Get takes (ss), Set (ssv)"));
            if (member == u"Set") {
                const QString of = message.arguments().at(0).toString();
                const QString name = message.arguments().at(1).toString();
                if (!declared_.contains(of))
                    ReadDeclarations(message.path());
                if (!writable_.value(of).contains(name))
                    return refuse(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                                  QStringLiteral("%1.%2 cannot be written").arg(of, name));
                // The bridge takes the application's id without answering.
                if (of == ApplicationInterface && name == u"Id") {
                    bridge_->handleMessage(message, connection);
                    connection.send(message.createReply());
                    return true;
                }
            }
            return bridge_->handleMessage(message, connection);
        }

        const std::optional<QString> declared = DeclaredSignature(message.path(), interface, member);
        if (declared && *declared != signature)
            return refuse(InvalidArgs, QStringLiteral("%1.%2 takes (%3)").arg(interface, member, *declared));
        if (!declared && !signature.isEmpty() && Knows(interface))
            return refuse(UnknownMethod, QStringLiteral("no method %1.%2 (%3)").arg(interface, member, signature));

        if (interface == ValueInterface && member == u"SetCurrentValue") {
            // Served as the write of the property, which the bridge reads
            // from the third argument.
            QDBusMessage asPropertyWrite = message;
            asPropertyWrite.setArguments({ValueInterface, QStringLiteral("CurrentValue"),
                                          QVariant::fromValue(QDBusVariant(message.arguments().at(0)))});
            return bridge_->handleMessage(asPropertyWrite, connection);
        }
        if (interface == TextInterface && member == u"GetRangeExtents")
            return RangeExtents(message, connection);
        if (interface == TextInterface && member == u"GetBoundedRanges")
            return refuse(NotSupported, QStringLiteral("bounded ranges are not offered"));
        if (interface == EditableTextInterface && member == u"InsertText") {
            // The bridge makes the text as long as asked, padding it.
            QList<QVariant> arguments = message.arguments();
            const qsizetype given = arguments.at(1).toString().size();
            arguments[2] = static_cast<int>(std::clamp<qsizetype>(arguments.at(2).toInt(), 0, given));
            QDBusMessage bounded = message;
            bounded.setArguments(arguments);
            return bridge_->handleMessage(bounded, connection);
        }
        return bridge_->handleMessage(message, connection);
    }

private:
    using Signatures = QHash<QString, QString>; // member -> its arguments' types

    bool Knows(const QString& interface) const { return declared_.contains(interface); }

    // The types of the arguments the bridge declares for a method, read
    // from its own introspection of the object the first time an interface
    // is asked for; nothing when it declares no such method.
    std::optional<QString> DeclaredSignature(const QString& path, const QString& interface,
                                             const QString& member)
    {
        if (!declared_.contains(interface))
            ReadDeclarations(path);
        const auto methods = declared_.constFind(interface);
        if (methods == declared_.constEnd())
            return std::nullopt;
        const auto method = methods->constFind(member);
        if (method == methods->constEnd())
            return std::nullopt;
        return *method;
    }

    void ReadDeclarations(const QString& path)
    {
        QXmlStreamReader xml(QStringLiteral("<node>") + bridge_->introspect(path) + QStringLiteral("</node>"));
        QString interface;
        QString method;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const auto name = xml.name();
                const QXmlStreamAttributes attributes = xml.attributes();
                if (name == u"interface") {
                    interface = attributes.value(QLatin1String("name")).toString();
                    declared_[interface];
                } else if (name == u"method") {
                    method = attributes.value(QLatin1String("name")).toString();
                    declared_[interface][method] = QString();
                } else if (name == u"property") {
                    if (attributes.value(QLatin1String("access")).contains(u"write"))
                        writable_[interface].insert(attributes.value(QLatin1String("name")).toString());
                } else if (name == u"arg" && !method.isEmpty() &&
                           attributes.value(QLatin1String("direction")) != u"out") {
                    declared_[interface][method] += attributes.value(QLatin1String("type")).toString();
                }
            } else if (xml.isEndElement() && xml.name() == u"method") {
                method.clear();
            }
        }
    }

    // Where a range of characters stands: from the object's own geometry
    // where it has it, otherwise by the bridge over the range within the text.
    bool RangeExtents(const QDBusMessage& message, const QDBusConnection& connection)
    {
        QAccessibleInterface* object = InterfaceAt(message.path());
        QAccessibleTextInterface* text = object ? object->textInterface() : nullptr;
        if (!text)
            return bridge_->handleMessage(message, connection);
        const QList<QVariant> arguments = message.arguments();
        const int count = text->characterCount();
        int end = arguments.at(1).toInt();
        if (end < 0 || end > count)
            end = count;
        const int start = std::clamp(arguments.at(0).toInt(), 0, end);
        const uint coordType = arguments.at(2).toUInt();
        const auto* geometry = dynamic_cast<const TextRangeGeometry*>(text);
        if (!geometry) {
            QDBusMessage bounded = message;
            bounded.setArguments({start, end, coordType});
            return bridge_->handleMessage(bounded, connection);
        }
        QRect rect(-1, -1, 0, 0);
        if (start < end)
            rect = FromScreen(object, geometry->RangeRect(start, end), coordType);
        connection.send(message.createReply({rect.x(), rect.y(), rect.width(), rect.height()}));
        return true;
    }

    QPointer<QDBusVirtualObject> bridge_;
    QHash<QString, Signatures> declared_;
    QHash<QString, QSet<QString>> writable_; // interface -> its writable properties
};

bool Guarded(const QDBusConnection& bus)
{
    return dynamic_cast<Guard*>(bus.objectRegisteredAt(AccessiblePath)) != nullptr;
}

// Puts the guard in front of the bridge if the bridge is on the bus and not
// guarded yet.
void PlaceGuard()
{
    QDBusConnection bus(BridgeConnection);
    if (!bus.isConnected())
        return;
    QObject* registered = bus.objectRegisteredAt(AccessiblePath);
    if (!registered || dynamic_cast<Guard*>(registered))
        return;
    auto* bridge = dynamic_cast<QDBusVirtualObject*>(registered);
    if (!bridge) {
        qWarning("Ordanex: the accessibility bridge is not where it was expected; it stays unguarded");
        return;
    }
    auto* guard = new Guard(bridge);
    guard->setParent(bridge);
    bus.unregisterObject(AccessiblePath, QDBusConnection::UnregisterNode);
    if (!bus.registerVirtualObject(AccessiblePath, guard, QDBusConnection::SubPath)) {
        qWarning("Ordanex: the accessibility bridge could not be guarded");
        bus.registerVirtualObject(AccessiblePath, bridge, QDBusConnection::SubPath);
        delete guard;
    }
}

// Qt puts the bridge on the bus right after it switches accessibility on.
class BridgeWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            QMetaObject::invokeMethod(QCoreApplication::instance(), PlaceGuard, Qt::QueuedConnection);
    }
};

} // namespace

void GuardAtSpiBridge()
{
    static BridgeWatch watch;
    QAccessible::installActivationObserver(&watch);
    // The bridge may be on the bus already, or get there before the event
    // loop runs.
    PlaceGuard();
    QMetaObject::invokeMethod(QCoreApplication::instance(), PlaceGuard, Qt::QueuedConnection);
}

bool AtSpiBridgeGuarded() { return Guarded(QDBusConnection(BridgeConnection)); }

} // namespace platform
