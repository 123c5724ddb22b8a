// SPDX-License-Identifier: MIT
// What the guard in front of the accessibility bridge reads of the bridge's
// introspection: an object's interfaces, methods with the types they take,
// and properties with their types and whether they can be written.
#include "platform/atspi_declarations.h"

#include <QTest>

using platform::AtSpiDeclarations;

namespace {

// As the bridge introspects a scroll bar: the interfaces without a <node>.
const QString ScrollBar = QStringLiteral(R"xml(
  <interface name="org.a11y.atspi.Accessible">
    <property access="read" type="s" name="Name"/>
    <method name="GetChildAtIndex">
      <arg direction="in" type="i" name="index"/>
      <arg direction="out" type="(so)"/>
    </method>
    <method name="GetChildren">
      <arg direction="out" type="a(so)"/>
    </method>
  </interface>
  <interface name="org.a11y.atspi.Value">
    <property access="read" type="d" name="MaximumValue"/>
    <property access="readwrite" type="d" name="CurrentValue"/>
    <method name="SetCurrentValue">
      <arg direction="in" type="d" name="value"/>
    </method>
  </interface>
  <interface name="org.a11y.atspi.Text">
    <method name="GetRangeExtents">
      <arg direction="in" type="i" name="startOffset"/>
      <arg direction="in" type="i" name="endOffset"/>
      <arg direction="in" type="u" name="coordType"/>
      <arg direction="out" type="(iiii)"/>
    </method>
  </interface>
)xml");

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data first fills the table for
// the slot it is named after, which then runs once per row. Every test parses its text anew, so
// what one adds to its declarations never reaches another.
class TestAtSpiDeclarations : public QObject {
    Q_OBJECT

private slots:
    void methods_data()
    {
        // Values streamed into a row fill the columns in this order, and QFETCH finds them by name
        // and type, so a renamed or retyped column must change in methods() too.
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<QString>("signature");
        QTest::newRow("in arguments only") << "org.a11y.atspi.Accessible" << "GetChildAtIndex" << true << "i";
        // Declared with an empty signature: a method that takes nothing must still be told apart
        // from one that is unknown.
        QTest::newRow("no in argument") << "org.a11y.atspi.Accessible" << "GetChildren" << true << "";
        // The types of the in arguments are joined in document order with no separator, i, i and u
        // giving "iiu"; the out argument (iiii) adds nothing.
        QTest::newRow("several") << "org.a11y.atspi.Text" << "GetRangeExtents" << true << "iiu";
        QTest::newRow("of the interface it is declared in only")
            << "org.a11y.atspi.Text" << "GetChildren" << false << "";
        QTest::newRow("a property is no method") << "org.a11y.atspi.Value" << "CurrentValue" << false << "";
        QTest::newRow("an interface the object lacks")
            << "org.a11y.atspi.EditableText" << "InsertText" << false << "";
    }
    void methods()
    {
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(bool, declared);
        QFETCH(QString, signature);
        const AtSpiDeclarations declarations = AtSpiDeclarations::FromIntrospection(ScrollBar);
        const std::optional<QString> takes = declarations.MethodSignature(interface, member);
        // A failed QCOMPARE returns from the slot, so the optional is never dereferenced below
        // when it is unexpectedly empty.
        QCOMPARE(takes.has_value(), declared);
        if (declared)
            QCOMPARE(*takes, signature);
    }

    void properties_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<bool>("writable");
        QTest::newRow("read") << "org.a11y.atspi.Value" << "MaximumValue" << true << false;
        QTest::newRow("readwrite") << "org.a11y.atspi.Value" << "CurrentValue" << true << true;
        // CurrentValue is declared under Value, so a lookup that ignored the interface would
        // wrongly find it here.
        QTest::newRow("another interface's") << "org.a11y.atspi.Accessible" << "CurrentValue" << false << false;
        // Properties.Get("…Text", "RangeExtents") is the bridge's call of
        // GetRangeExtents: a method's name is no property.
        QTest::newRow("a method's name") << "org.a11y.atspi.Text" << "RangeExtents" << false << false;
    }
    void properties()
    {
        QFETCH(QString, interface);
        QFETCH(QString, name);
        QFETCH(bool, declared);
        QFETCH(bool, writable);
        // The declarations are a temporary that is gone after this statement, so the property
        // found must stay usable without them.
        const std::optional<platform::DeclaredProperty> property =
            AtSpiDeclarations::FromIntrospection(ScrollBar).Property(interface, name);
        QCOMPARE(property.has_value(), declared);
        if (declared) {
            // Both declared rows have type d; a row for a property such as Name, of type s, would
            // need a column for the type.
            QCOMPARE(property->type, QStringLiteral("d"));
            QCOMPARE(property->writable, writable);
        }
    }

    void interfaces()
    {
        // Not const, unlike in the other tests, because AddMethod changes it.
        AtSpiDeclarations declarations = AtSpiDeclarations::FromIntrospection(ScrollBar);
        QVERIFY(declarations.HasInterface(QStringLiteral("org.a11y.atspi.Value")));
        QVERIFY(!declarations.HasInterface(QStringLiteral("org.a11y.atspi.EditableText")));
        // What the bridge serves undeclared goes only where the interface is.
        declarations.AddMethod(QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetInterfaces"), QString());
        declarations.AddMethod(QStringLiteral("org.a11y.atspi.EditableText"), QStringLiteral("CutText"), QStringLiteral("ii"));
        // The expected value is an optional that holds an empty string, not an empty optional: the
        // added method is known and takes no arguments.
        QCOMPARE(declarations.MethodSignature(QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetInterfaces")),
                 std::optional<QString>(QString()));
        // Adding CutText must not bring its interface into being.
        QVERIFY(!declarations.HasInterface(QStringLiteral("org.a11y.atspi.EditableText")));
    }

    // The bare text has three top-level elements, while a well-formed XML document has one root;
    // both forms must be readable.
    void aDocumentOfOneNodeReadsTheSame()
    {
        const AtSpiDeclarations declarations =
            AtSpiDeclarations::FromIntrospection(QStringLiteral("<node>") + ScrollBar + QStringLiteral("</node>"));
        QCOMPARE(declarations.MethodSignature(QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetRangeExtents")),
                 std::optional<QString>(QStringLiteral("iiu")));
    }

    void aBrokenDocumentDeclaresNothing()
    {
        // Half the length falls inside the Value interface, after Accessible has been closed.
        // Accessible must be absent all the same, so what was read before the error is dropped
        // rather than kept in part.
        const AtSpiDeclarations declarations = AtSpiDeclarations::FromIntrospection(ScrollBar.left(ScrollBar.size() / 2));
        QVERIFY(!declarations.HasInterface(QStringLiteral("org.a11y.atspi.Accessible")));
        // A null string declares nothing either.
        QVERIFY(!AtSpiDeclarations::FromIntrospection(QString()).HasInterface(QStringLiteral("org.a11y.atspi.Accessible")));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAtSpiDeclarations)
#include "test_atspi_declarations.moc"
