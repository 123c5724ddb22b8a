// SPDX-License-Identifier: MIT
// The guard takes its place in front of Qt's AT-SPI bridge, where Qt keeps
// the bridge (its connection to the accessibility bus and the path it
// serves objects under, which a Qt upgrade could move): on an X display and
// accessibility bus of its own (ctest runs this through scripts/on-xvfb.sh),
// the guard must be found there, and a message the bridge would crash on
// must be answered with an error.
#include "platform/accessibility.h"
#include "platform/atspi_guard.h"
#include "platform/memo/memo.h"
#include "tests/qt_test_main.h"
#include "tests/support/atspi_guard_check.h"
#include "tests/support/deadline.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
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
};

ORDANEX_QTEST_MAIN(TestAtSpiGuard)
#include "test_atspi_guard.moc"
