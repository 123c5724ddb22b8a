// SPDX-License-Identifier: MIT
// The guard takes its place in front of Qt's AT-SPI bridge, where Qt keeps
// the bridge (its connection to the accessibility bus and the path it
// serves objects under, which a Qt upgrade could move): on an X display and
// accessibility bus of its own (ctest runs this through scripts/on-xvfb.sh),
// the guard must be found there, and a message the bridge would crash on
// must be answered with an error. Requests whose arguments hold other
// values are refused on the wire, before Qt's D-Bus layer reads them: sent
// from a connection of another name, as any other client sends them.
#include "platform/accessibility.h"
#include "platform/atspi_guard.h"
#include "platform/memo/memo.h"
#include "tests/qt_test_main.h"
#include "tests/support/atspi_guard_check.h"
#include "tests/support/deadline.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QWidget>
#include <QtTest>

#include <string>

class TestAtSpiGuard : public QObject {
    Q_OBJECT

private slots:
    void standsInFrontOfTheBridge()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("Qt's AT-SPI bridge runs on a desktop's platform only");
        platform::InstallAccessibility();
        QWidget window;
        window.show();
        QVERIFY(deadline::WaitForExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(atspi_guard_check::Guarded(), deadline::Scaled(10000));
    }

    void refusesWhatTheObjectDoesNotDeclare()
    {
        if (!atspi_guard_check::Guarded())
            QSKIP("no bridge to guard here");
        // Application.SetId with no arguments: the bridge reads its third.
        QDBusConnection bus(QStringLiteral("a11y"));
        QDBusMessage call = QDBusMessage::createMethodCall(
            bus.baseService(), QStringLiteral("/org/a11y/atspi/accessible/root"),
            QStringLiteral("org.a11y.atspi.Application"), QStringLiteral("SetId"));
        const QDBusMessage answer = bus.call(call, QDBus::Block, 2000);
        QCOMPARE(answer.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(answer.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    }

    void refusesNestedArgumentsOnTheWire_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<bool>("refusedOnTheWire");
        const QString root = QStringLiteral("/org/a11y/atspi/accessible/root");
        const QString text = QStringLiteral("org.a11y.atspi.Text");
        const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
        const QStringList three{QString(), QString(), QString()};
        QTest::newRow("GetText(as, as)") << root << text << "GetText" << QVariantList{three, three} << true;
        QTest::newRow("GetText(i, ai)") << root << text << "GetText" << QVariantList{0, QVariant::fromValue(QList<int>{1})}
                                        << true;
        QTest::newRow("Set of a variant of strings")
            << root << properties << "Set"
            << QVariantList{QStringLiteral("org.a11y.atspi.Application"), QStringLiteral("Id"),
                            QVariant::fromValue(QDBusVariant(three))}
            << true;
        QTest::newRow("Set of a variant of a variant")
            << root << properties << "Set"
            << QVariantList{QStringLiteral("org.a11y.atspi.Application"), QStringLiteral("Id"),
                            QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1))))}
            << true;
        // Plain values go on to the guard, whatever it answers.
        QTest::newRow("GetText(i, i)") << root << text << "GetText" << QVariantList{0, 1} << false;
        QTest::newRow("Set of a variant of a number")
            << root << properties << "Set"
            << QVariantList{QStringLiteral("org.a11y.atspi.Application"), QStringLiteral("Id"),
                            QVariant::fromValue(QDBusVariant(7))}
            << false;
        QTest::newRow("no arguments") << root << QStringLiteral("org.a11y.atspi.Accessible") << "GetRole"
                                      << QVariantList{} << false;
        // Not the bridge's: Qt's own answer.
        QTest::newRow("another path") << "/elsewhere" << text << "GetText" << QVariantList{three, three} << false;
    }

    void refusesNestedArgumentsOnTheWire()
    {
        if (!atspi_guard_check::Guarded())
            QSKIP("no bridge to guard here");
        QFETCH(QString, path);
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(bool, refusedOnTheWire);
        QDBusConnection client = OtherClient();
        QVERIFY(client.isConnected());
        QDBusMessage call = QDBusMessage::createMethodCall(QDBusConnection(QStringLiteral("a11y")).baseService(),
                                                           path, interface, member);
        call.setArguments(arguments);
        // (The answer comes from this thread's event loop.)
        const QDBusMessage answer = client.call(call, QDBus::BlockWithGui, deadline::Scaled(5000));
        QVERIFY2(answer.errorName() != u"org.freedesktop.DBus.Error.NoReply", "no answer");
        const bool refused = answer.type() == QDBusMessage::ErrorMessage &&
                             answer.errorName() == u"org.freedesktop.DBus.Error.InvalidArgs" &&
                             answer.errorMessage() == u"no accessible object takes arguments that hold other values";
        QVERIFY2(refused == refusedOnTheWire, qPrintable(answer.errorName() + QStringLiteral(": ") + answer.errorMessage()));
    }

    // Orca's say all asks for each line it reads to be scrolled into view,
    // which Qt's bridge does not offer: the guard serves it, and the memo's
    // view follows.
    void scrollsARangeOfTextIntoView()
    {
        if (!atspi_guard_check::Guarded())
            QSKIP("no bridge to guard here");
        platform::TMemo memo;
        memo.resize(300, 100);
        memo.show();
        QVERIFY(deadline::WaitForExposed(&memo));
        std::string line;
        for (int d = 1; line.size() < 20000; d = d % 100 + 1)
            line += "  (1/" + std::to_string(d) + ")";
        memo.SetText(line);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&memo);
        QDBusConnection bus(QStringLiteral("a11y"));
        QDBusMessage call = QDBusMessage::createMethodCall(
            bus.baseService(),
            QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(accessible)),
            QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("ScrollSubstringTo"));
        call << 15000 << 15020 << 0u;
        const QDBusMessage answer = bus.call(call, QDBus::Block, 2000);
        QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(answer.arguments(), QList<QVariant>{true});
        const QRect view = memo.viewport()->rect();
        QVERIFY(view.contains(memo.CharacterRect(15000)));
        QVERIFY(view.contains(memo.CharacterRect(15019)));
    }

private:
    // A connection to the accessibility bus of its own, as another client's.
    static QDBusConnection OtherClient()
    {
        const QDBusMessage address = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            QDBus::Block, deadline::Scaled(5000));
        if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty())
            return QDBusConnection(QStringLiteral("other client"));
        return QDBusConnection::connectToBus(address.arguments().first().toString(), QStringLiteral("other client"));
    }
};

ORDANEX_QTEST_MAIN(TestAtSpiGuard)
#include "test_atspi_guard.moc"
