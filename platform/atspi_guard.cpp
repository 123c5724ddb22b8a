// SPDX-License-Identifier: MIT
#include "platform/atspi_guard.h"

#include "platform/atspi_declarations.h"
#include "platform/atspi_wire_refusal.h"
#include "platform/text/text_range_geometry.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

QT_BEGIN_NAMESPACE
// QtDBus's hook on the calls a connection takes in, exported but declared in
// no header of Qt's. With a hook set, QtDBus hands each call that comes in
// to the main thread, runs the hooks there and only then looks up the
// object the call goes to; without one it looks the object up as the call
// arrives, in its own thread.
void qDBusAddSpyHook(void (*hook)(const QDBusMessage&));
QT_END_NAMESPACE

namespace platform {
namespace {

// Where Qt's bridge stands: its connection to the accessibility bus and the
// path under which it serves every accessible object.
const QString BridgeConnection = QStringLiteral("a11y");
const QString AccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");

const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString IntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString AccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString TextInterface = QStringLiteral("org.a11y.atspi.Text");
const QString EditableTextInterface = QStringLiteral("org.a11y.atspi.EditableText");
const QString ValueInterface = QStringLiteral("org.a11y.atspi.Value");
const QString ApplicationInterface = QStringLiteral("org.a11y.atspi.Application");

const QString InvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString NotSupported = QStringLiteral("org.freedesktop.DBus.Error.NotSupported");
const QString UnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString UnknownInterface = QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
const QString UnknownObject = QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
const QString UnknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
const QString PropertyReadOnly = QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly");
const QString LimitsExceeded = QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");

// The longest text one answer carries, in bytes of UTF-8: D-Bus carries no
// message longer than 128 MiB (the protocol's limit, whatever a bus's
// configuration says), less room for the header and the answer's other
// values. A program that sends a longer one is dropped from the bus.
constexpr qsizetype LongestTextAnswer = (qsizetype(1) << 27) - 4096;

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

// The same, where it is still there to be asked.
QAccessibleInterface* ValidInterfaceAt(const QString& path)
{
    QAccessibleInterface* object = InterfaceAt(path);
    return object && object->isValid() ? object : nullptr;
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

// The range a request's first two arguments name, within a text of count
// characters: a negative end, or one past the text, is its end.
std::pair<int, int> WithinText(const QList<QVariant>& arguments, int count)
{
    int end = arguments.at(1).toInt();
    if (end < 0 || end > count)
        end = count;
    return {std::clamp(arguments.at(0).toInt(), 0, end), end};
}

// How many bytes a text takes in UTF-8, as D-Bus carries it.
qsizetype Utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

// AT-SPI's text boundaries (the Text.Get…Offset methods) and granularities
// (GetStringAtOffset) as Qt's bridge takes them.
QAccessible::TextBoundaryType BoundaryOfType(uint type)
{
    switch (type) {
    case 1: // word start
    case 2: // word end
        return QAccessible::WordBoundary;
    case 3: // sentence start
    case 4: // sentence end
        return QAccessible::SentenceBoundary;
    case 5: // line start
    case 6: // line end
        return QAccessible::LineBoundary;
    default:
        return QAccessible::CharBoundary;
    }
}

QAccessible::TextBoundaryType BoundaryOfGranularity(uint granularity)
{
    switch (granularity) {
    case 1:
        return QAccessible::WordBoundary;
    case 2:
        return QAccessible::SentenceBoundary;
    case 3:
        return QAccessible::LineBoundary;
    case 4:
        return QAccessible::ParagraphBoundary;
    default:
        return QAccessible::CharBoundary;
    }
}

// Whether the text a Text request answers with would pass the longest
// answer. A text of no more units than a third of that fits whatever it
// holds (a UTF-16 unit is at most 3 bytes of UTF-8): only a longer one is
// measured, in the range or unit the request names.
bool AnswerTooLong(const QDBusMessage& message, QAccessibleTextInterface* text)
{
    const int count = text->characterCount();
    if (count <= LongestTextAnswer / 3)
        return false;
    const QString member = message.member();
    const QList<QVariant> arguments = message.arguments();
    QString answer;
    int start = 0;
    int end = 0;
    if (member == u"GetText") {
        std::tie(start, end) = WithinText(arguments, count);
        answer = text->text(start, end);
    } else if (member == u"GetTextAtOffset" || member == u"GetTextBeforeOffset" || member == u"GetTextAfterOffset") {
        const int offset = arguments.at(0).toInt();
        const QAccessible::TextBoundaryType boundary = BoundaryOfType(arguments.at(1).toUInt());
        answer = member == u"GetTextAtOffset"       ? text->textAtOffset(offset, boundary, &start, &end)
                 : member == u"GetTextBeforeOffset" ? text->textBeforeOffset(offset, boundary, &start, &end)
                                                    : text->textAfterOffset(offset, boundary, &start, &end);
    } else if (member == u"GetStringAtOffset") {
        answer = text->textAtOffset(arguments.at(0).toInt(), BoundaryOfGranularity(arguments.at(1).toUInt()),
                                    &start, &end);
    } else {
        return false;
    }
    return Utf8Length(answer) > LongestTextAnswer;
}

// What the bridge serves without declaring it in its introspection, and
// what the guard serves that the bridge does not: scrolling a range of a
// text into view, which a screen reader asks for as it reads on (Orca's say
// all, line after line).
void AddUndeclared(AtSpiDeclarations& declarations)
{
    declarations.AddMethod(AccessibleInterface, QStringLiteral("GetInterfaces"), QString());
    declarations.AddMethod(TextInterface, QStringLiteral("ScrollSubstringTo"), QStringLiteral("iiu"));
}

// Whether a property's new value is of the type the property is declared
// with.
bool OfType(const QVariant& value, const QString& type)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qvariant_cast<QDBusArgument>(value).currentSignature() == type;
    const char* signature = QDBusMetaType::typeToSignature(value.metaType());
    return signature && type == QLatin1String(signature);
}

class Guard : public QDBusVirtualObject {
public:
    explicit Guard(QDBusVirtualObject* bridge) : bridge_(bridge) { setObjectName(QStringLiteral("ordanex-atspi-guard")); }

    QString introspect(const QString& path) const override
    {
        if (!bridge_)
            return QString();
        // An id that names no object has nothing to declare; asked, the
        // bridge would also log a warning for every such request, a flood
        // any client could make at will.
        if (path.startsWith(AccessiblePath + QLatin1Char('/')) && !ValidInterfaceAt(path))
            return QString();
        return bridge_->introspect(path);
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (!bridge_)
            return false;
        if (message.type() != QDBusMessage::MethodCallMessage)
            return bridge_->handleMessage(message, connection);
        const Request request{message, connection};
        const QString interface = message.interface();
        const QString member = message.member();
        const QString signature = message.signature();

        // Left to Qt's D-Bus, which answers it from introspect().
        if (member == u"Introspect" && (interface.isEmpty() || interface == IntrospectableInterface))
            return signature.isEmpty() ? false : request.Refuse(InvalidArgs, QStringLiteral("Introspect takes no arguments"));

        QAccessibleInterface* object = ValidInterfaceAt(message.path());
        if (!object)
            return request.Refuse(UnknownObject, QStringLiteral("no accessible object at %1").arg(message.path()));
        const AtSpiDeclarations declared = DeclarationsOf(message.path());

        if (interface == PropertiesInterface)
            return Property(request, object, declared);
        if (!declared.HasInterface(interface))
            return request.Refuse(UnknownInterface, QStringLiteral("the object has no interface %1").arg(interface));
        const std::optional<QString> takes = declared.MethodSignature(interface, member);
        if (!takes)
            return request.Refuse(UnknownMethod, QStringLiteral("no method %1.%2").arg(interface, member));
        if (*takes != signature)
            return request.Refuse(InvalidArgs, QStringLiteral("%1.%2 takes (%3)").arg(interface, member, *takes));

        if (interface == ValueInterface && member == u"SetCurrentValue")
            return SetValue(request, object, message.arguments().at(0).toDouble());
        if (interface == TextInterface && member == u"GetRangeExtents")
            return RangeExtents(request, object);
        if (interface == TextInterface && member == u"GetCharacterAtOffset")
            return CharacterAtOffset(request, object);
        if (interface == TextInterface && member == u"ScrollSubstringTo")
            return ScrollSubstringTo(request, object);
        if (interface == TextInterface && member == u"GetBoundedRanges")
            return request.Refuse(NotSupported, QStringLiteral("bounded ranges are not offered"));
        if (interface == EditableTextInterface)
            return Edit(request, object);
        if (interface == TextInterface && object->textInterface() && AnswerTooLong(message, object->textInterface()))
            return request.Refuse(LimitsExceeded, QStringLiteral("the text asked for is longer than D-Bus carries"));
        return bridge_->handleMessage(message, connection);
    }

private:
    struct Request {
        const QDBusMessage& message;
        const QDBusConnection& connection;

        bool Refuse(const QString& error, const QString& why) const
        {
            connection.send(message.createErrorReply(error, why));
            return true;
        }
        // The reply's arguments, one by one.
        bool Reply(const QList<QVariant>& arguments) const
        {
            connection.send(message.createReply(arguments));
            return true;
        }
    };

    // The bridge's declarations for the object at a path. Objects of one
    // kind share one introspection, which is read once.
    AtSpiDeclarations DeclarationsOf(const QString& path)
    {
        const QString xml = bridge_->introspect(path);
        const auto known = byIntrospection_.constFind(xml);
        if (known != byIntrospection_.constEnd())
            return *known;
        AtSpiDeclarations declarations = AtSpiDeclarations::FromIntrospection(xml);
        AddUndeclared(declarations);
        if (byIntrospection_.size() >= MostKinds)
            byIntrospection_.clear();
        byIntrospection_.insert(xml, declarations);
        return declarations;
    }

    // Properties.Get and Set, which the bridge serves as calls of the
    // methods named Get and Set followed by the property's name.
    bool Property(const Request& request, QAccessibleInterface* object, const AtSpiDeclarations& declared)
    {
        const QString member = request.message.member();
        const QString signature = request.message.signature();
        if (member == u"GetAll")
            return request.Refuse(NotSupported, QStringLiteral("properties are read one by one"));
        if (member != u"Get" && member != u"Set")
            return request.Refuse(UnknownMethod, QStringLiteral("no method %1.%2").arg(PropertiesInterface, member));
        if ((member == u"Get" && signature != u"ss") || (member == u"Set" && signature != u"ssv"))
            return request.Refuse(InvalidArgs, QStringLiteral("Get takes (ss), Set (ssv)"));
        const QList<QVariant> arguments = request.message.arguments();
        const QString of = arguments.at(0).toString();
        const QString name = arguments.at(1).toString();
        if (!declared.HasInterface(of))
            return request.Refuse(UnknownInterface, QStringLiteral("the object has no interface %1").arg(of));
        const std::optional<DeclaredProperty> property = declared.Property(of, name);
        if (!property)
            return request.Refuse(UnknownProperty, QStringLiteral("no property %1.%2").arg(of, name));
        if (member == u"Get")
            return bridge_->handleMessage(request.message, request.connection);

        if (!property->writable)
            return request.Refuse(PropertyReadOnly, QStringLiteral("%1.%2 cannot be written").arg(of, name));
        const QVariant value = qvariant_cast<QDBusVariant>(arguments.at(2)).variant();
        if (!OfType(value, property->type))
            return request.Refuse(InvalidArgs, QStringLiteral("%1.%2 is of type %3").arg(of, name, property->type));
        if (of == ValueInterface && name == u"CurrentValue")
            return SetValue(request, object, value.toDouble());
        // The bridge takes the application's id without answering.
        if (of == ApplicationInterface && name == u"Id") {
            bridge_->handleMessage(request.message, request.connection);
            request.connection.send(request.message.createReply());
            return true;
        }
        return bridge_->handleMessage(request.message, request.connection);
    }

    // A new current value, by method or by property: within the value's
    // range, and served as the property write, the form the bridge reads.
    bool SetValue(const Request& request, QAccessibleInterface* object, double wanted)
    {
        QAccessibleValueInterface* value = object->valueInterface();
        if (!value)
            return request.Refuse(NotSupported, QStringLiteral("the object has no value"));
        if (std::isnan(wanted))
            return request.Refuse(InvalidArgs, QStringLiteral("a value is a number"));
        const double lowest = value->minimumValue().toDouble();
        const double highest = value->maximumValue().toDouble();
        if (lowest <= highest)
            wanted = std::clamp(wanted, lowest, highest);
        QDBusMessage asPropertyWrite = request.message;
        asPropertyWrite.setArguments({ValueInterface, QStringLiteral("CurrentValue"),
                                      QVariant::fromValue(QDBusVariant(wanted))});
        return bridge_->handleMessage(asPropertyWrite, request.connection);
    }

    // Where a range of characters stands: from the object's own geometry
    // where it has it, otherwise by the bridge over the range within the text.
    bool RangeExtents(const Request& request, QAccessibleInterface* object)
    {
        QAccessibleTextInterface* text = object->textInterface();
        if (!text)
            return request.Refuse(NotSupported, QStringLiteral("the object has no text"));
        const QList<QVariant> arguments = request.message.arguments();
        const auto [start, end] = WithinText(arguments, text->characterCount());
        const uint coordType = arguments.at(2).toUInt();
        const auto* geometry = dynamic_cast<const TextRangeGeometry*>(text);
        if (!geometry) {
            QDBusMessage bounded = request.message;
            bounded.setArguments({start, end, coordType});
            return bridge_->handleMessage(bounded, request.connection);
        }
        QRect rect(-1, -1, 0, 0);
        if (start < end)
            rect = FromScreen(object, geometry->RangeRect(start, end), coordType);
        return request.Reply({rect.x(), rect.y(), rect.width(), rect.height()});
    }

    // Brings a range of the text into view, as far as the object scrolls;
    // where in view the type asks for is left to the object.
    bool ScrollSubstringTo(const Request& request, QAccessibleInterface* object)
    {
        QAccessibleTextInterface* text = object->textInterface();
        if (!text)
            return request.Refuse(NotSupported, QStringLiteral("the object has no text"));
        const auto [start, end] = WithinText(request.message.arguments(), text->characterCount());
        text->scrollToSubstring(start, end);
        return request.Reply({true});
    }

    // The code point of the character at an offset (a surrogate pair's, at
    // either of its halves); 0 outside the text.
    bool CharacterAtOffset(const Request& request, QAccessibleInterface* object)
    {
        QAccessibleTextInterface* text = object->textInterface();
        if (!text)
            return request.Refuse(NotSupported, QStringLiteral("the object has no text"));
        const int offset = request.message.arguments().at(0).toInt();
        const int count = text->characterCount();
        int character = 0;
        if (offset >= 0 && offset < count) {
            const int from = offset > 0 ? offset - 1 : 0;
            const QString around = text->text(from, std::min(count, offset + 2));
            const qsizetype at = offset - from;
            if (at < around.size()) {
                const QChar c = around.at(at);
                character = c.unicode();
                if (c.isHighSurrogate() && at + 1 < around.size() && around.at(at + 1).isLowSurrogate())
                    character = static_cast<int>(QChar::surrogateToUcs4(c, around.at(at + 1)));
                else if (c.isLowSurrogate() && at > 0 && around.at(at - 1).isHighSurrogate())
                    character = static_cast<int>(QChar::surrogateToUcs4(around.at(at - 1), c));
            }
        }
        return request.Reply({character});
    }

    // An EditableText request with its offsets and length within the text
    // (a negative end, or one past the text, is the end); an edit of an
    // object that takes none is answered false and not made.
    bool Edit(const Request& request, QAccessibleInterface* object)
    {
        QAccessibleTextInterface* text = object->textInterface();
        if (!text || !object->editableTextInterface())
            return request.Refuse(NotSupported, QStringLiteral("the object has no editable text"));
        const QString member = request.message.member();
        QList<QVariant> arguments = request.message.arguments();
        const int count = text->characterCount();
        const auto end = [count](const QVariant& given) {
            const int e = given.toInt();
            return e < 0 || e > count ? count : e;
        };
        const auto forward = [&] {
            QDBusMessage bounded = request.message;
            bounded.setArguments(arguments);
            return bridge_->handleMessage(bounded, request.connection);
        };
        if (member == u"CopyText" || member == u"CutText" || member == u"DeleteText") {
            arguments[1] = end(arguments.at(1));
            arguments[0] = std::clamp(arguments.at(0).toInt(), 0, arguments.at(1).toInt());
        }
        if (member == u"CopyText")
            return forward();
        const QAccessible::State state = object->state();
        if (state.readOnly || state.disabled)
            return request.Reply({false});
        if (member == u"InsertText") {
            // The bridge makes the text as long as asked, padding it.
            arguments[0] = std::clamp(arguments.at(0).toInt(), 0, count);
            const qsizetype given = arguments.at(1).toString().size();
            arguments[2] = static_cast<int>(std::clamp<qsizetype>(arguments.at(2).toInt(), 0, given));
        } else if (member == u"PasteText") {
            arguments[0] = std::clamp(arguments.at(0).toInt(), 0, count);
        }
        return forward();
    }

    // More kinds than a window of this program has; past it the cache
    // starts again rather than grow with what a client makes up.
    static constexpr qsizetype MostKinds = 64;

    QPointer<QDBusVirtualObject> bridge_;
    QHash<QString, AtSpiDeclarations> byIntrospection_;
};

// Where the registry says that a client registered or deregistered an event
// listener.
const QString RegistryService = QStringLiteral("org.a11y.atspi.Registry");
const QString RegistryPath = QStringLiteral("/org/a11y/atspi/registry");
const QString RegistryInterface = QStringLiteral("org.a11y.atspi.Registry");

// Qt's bridge asks the registry for its whole list of listeners on each of
// the registry's signals that one came or went, and waits for the answer:
// a client that registered 2,000 listeners held the program for seconds,
// the cost growing with the square of the count. The bridge's signals are
// taken over, and the bridge reads the list once for each burst of them:
// once for all those that came in before it gets to it.
class ListenerBursts : public QObject {
    Q_OBJECT
public:
    explicit ListenerBursts(QObject* bridge) : QObject(bridge), bridge_(bridge) {}

    // Takes over each signal the bridge listens to as Qt's does; one it
    // does not stays the bridge's.
    void TakeOver(QDBusConnection bus)
    {
        for (const auto& [signal, slot] : {std::pair{"EventListenerRegistered", SLOT(eventListenerRegistered(QString, QString))},
                                           std::pair{"EventListenerDeregistered", SLOT(eventListenerDeregistered(QString, QString))}}) {
            const QString name = QLatin1String(signal);
            if (bus.disconnect(RegistryService, RegistryPath, RegistryInterface, name, bridge_, slot))
                bus.connect(RegistryService, RegistryPath, RegistryInterface, name, this,
                            SLOT(Changed(QString, QString)));
        }
    }

public slots:
    void Changed(const QString& bus, const QString& path)
    {
        last_ = {bus, path};
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(this, &ListenerBursts::Read, Qt::QueuedConnection);
    }

private:
    void Read()
    {
        pending_ = false;
        if (bridge_)
            QMetaObject::invokeMethod(bridge_, "eventListenerRegistered", Qt::DirectConnection,
                                      Q_ARG(QString, last_.first), Q_ARG(QString, last_.second));
    }

    QPointer<QObject> bridge_;
    std::pair<QString, QString> last_;
    bool pending_ = false;
};

// Whether the bridge may be on the bus unguarded: from the start, and from
// each time accessibility is switched on, until the guard stands.
bool mayBeUnguarded = true;

// Puts the guard in front of the bridge if the bridge is on the bus and not
// guarded yet.
void PlaceGuard()
{
    QDBusConnection bus(BridgeConnection);
    if (!bus.isConnected())
        return;
    QObject* registered = bus.objectRegisteredAt(AccessiblePath);
    if (!registered)
        return;
    mayBeUnguarded = false;
    if (dynamic_cast<Guard*>(registered))
        return;
    if (!WireRefusalInstalled())
        qWarning("Ordanex: Qt's D-Bus connections were made without the program; requests of many values "
                 "are read whole before they are refused");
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
        return;
    }
    (new ListenerBursts(bridge))->TakeOver(bus);
}

// Qt puts the bridge on the bus right after it switches accessibility on.
class BridgeWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (!active)
            return;
        mayBeUnguarded = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), PlaceGuard, Qt::QueuedConnection);
    }
};

// Each call that comes in, before QtDBus looks up the object it goes to:
// the guard is placed first wherever the bridge may stand unguarded. A call
// that arrives between Qt's registration of the bridge and the guard's
// (while the bridge asks the registry to embed it, which any client on the
// bus may watch for) would otherwise be delivered to the bridge itself, and
// the bridge trusts its arguments.
void BeforeEachCall(const QDBusMessage&)
{
    // (QtDBus runs the hooks of a call a thread makes to its own
    // connection in that thread; the guard is the main thread's.)
    if (mayBeUnguarded && QThread::currentThread() == QCoreApplication::instance()->thread())
        PlaceGuard();
}

} // namespace

void GuardAtSpiBridge()
{
    static bool hooked = false;
    if (!hooked) {
        static BridgeWatch watch;
        QAccessible::installActivationObserver(&watch);
        qDBusAddSpyHook(BeforeEachCall);
        hooked = true;
    }
    // The bridge may be on the bus already, or get there before the event
    // loop runs.
    PlaceGuard();
    QMetaObject::invokeMethod(QCoreApplication::instance(), PlaceGuard, Qt::QueuedConnection);
}

} // namespace platform

#include "atspi_guard.moc"
