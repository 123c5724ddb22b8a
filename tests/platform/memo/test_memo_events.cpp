// SPDX-License-Identifier: MIT
// The accessibility events a memo sends: one for an append, only the range
// that differs for rows given again, what went and what came for a
// replacement.
#include "platform/memo/memo.h"

using platform::MemoUpdate;
using platform::TMemo;

#include "tests/qt_test_main.h"
#include "tests/support/accessibility_events.h"
#include "tests/support/deadline.h"

#include <QAccessible>
#include <QtTest>

#include <algorithm>
#include <string>
#include <vector>

using namespace accessibility_events;

class TestMemoEvents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(CatchFromNowOn(), "accessibility is off: run me on X with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
    }

    void init() { Events.clear(); }

    void anAppendIsOneInsertAtTheOldEnd()
    {
        TMemo memo;
        memo.SetText("  (1/2)");
        Events.clear();
        memo.AppendText("  (1/3)");
        QCOMPARE(Events.size(), std::size_t{1});
        QCOMPARE(Events[0].type, QAccessible::TextInserted);
        QCOMPARE(Events[0].position, 7);
        QCOMPARE(Events[0].inserted, QStringLiteral("  (1/3)"));
    }

    // Rows given again inside an update: the same rows tell nothing, other
    // rows tell only the range that differs.
    void rowsAgainTellOnlyWhatDiffers_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("inserted"); // at offset 25; empty for no event
        QTest::newRow("the same rows") << QStringList{"(0/1)   ", "(1/1)   (1/2)   "} << QString();
        QTest::newRow("other rows") << QStringList{"(0/1)   ", "(1/1)   (1/2)   (1/3)   ", ""}
                                    << QStringLiteral("(1/3)   \n");
    }

    void rowsAgainTellOnlyWhatDiffers()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, inserted);
        TMemo memo;
        memo.AddLine("(0/1)   ");
        memo.AddLine("(1/1)   (1/2)   ");
        Events.clear();
        {
            MemoUpdate update(memo);
            memo.Clear();
            for (const QString& row : rows)
                memo.AddLine(row.toStdString());
        }
        if (inserted.isEmpty()) {
            QCOMPARE(Events.size(), std::size_t{0});
            return;
        }
        QCOMPARE(Events.size(), std::size_t{1});
        QCOMPARE(Events[0].type, QAccessible::TextInserted);
        QCOMPARE(Events[0].position, 25);
        QCOMPARE(Events[0].inserted, inserted);
    }

    void aReplacementTellsWhatWentAndWhatCame()
    {
        TMemo memo;
        memo.SetText("(1/2)");
        Events.clear();
        memo.SetText("(1/3)");
        QCOMPARE(Events.size(), std::size_t{1});
        QCOMPARE(Events[0].type, QAccessible::TextUpdated);
        QCOMPARE(Events[0].position, 3);
        QCOMPARE(Events[0].removed, QStringLiteral("2"));
        QCOMPARE(Events[0].inserted, QStringLiteral("3"));
    }
};

ORDANEX_QTEST_MAIN(TestMemoEvents)
#include "test_memo_events.moc"
