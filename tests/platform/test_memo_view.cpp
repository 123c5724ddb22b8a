/*
 * Checks that what a memo shows keeps up with the text it holds. Outside a MemoUpdate each change
 * reaches the view at once; while one lives, Text() moves on and the view stays as it was. The end
 * of the MemoUpdate's scope brings the view up to date, also when an exception ends it.
 */
#include "memo.h"
#include "qt_test_main.h"

#include <QtTest>

#include <stdexcept>

using platform::EMemoCapacityError;
using platform::MemoUpdate;
using platform::TMemo;

class TestMemoView : public QObject {
    Q_OBJECT

private slots:
    void everyChangeIsShownOutsideAnUpdate()
    {
        TMemo memo;
        memo.AddLine("(0/1)   ");
        memo.AddLine("");
        QCOMPARE(memo.toPlainText(), QStringLiteral("(0/1)   \n\n"));
        memo.AppendText("x");
        QCOMPARE(memo.toPlainText(), QStringLiteral("(0/1)   \n\nx"));
        memo.SetText("new");
        QCOMPARE(memo.toPlainText(), QStringLiteral("new"));
        memo.Clear();
        QCOMPARE(memo.toPlainText(), QString());
    }

    void anUpdateShowsItsChangesOnceAtTheEnd()
    {
        TMemo memo;
        memo.SetText("old");
        {
            MemoUpdate update(memo);
            memo.Clear();
            memo.AddLine("a");
            memo.AppendText("  b");
            QCOMPARE(memo.toPlainText(), QStringLiteral("old"));
            QCOMPARE(memo.Text(), std::string("a\n  b"));
        }
        QCOMPARE(memo.toPlainText(), QStringLiteral("a\n  b"));
    }

    void appendingKeepsWhatTheViewShows()
    {
        TMemo memo;
        memo.AppendText("  (1/2)");
        {
            MemoUpdate update(memo);
            memo.AppendText("  (1/1)");
        }
        QCOMPARE(memo.toPlainText(), QStringLiteral("  (1/2)  (1/1)"));
    }

    void aFailedChangeStillBringsTheViewUpToDate()
    {
        TMemo memo;
        memo.SetCapacity(10);
        try {
            // Declared inside the try block, so unwinding destroys it before the handler is
            // entered and the view is current when checked. The first two appends fill the
            // capacity of 10 exactly; "!" would be the eleventh character and throws.
            MemoUpdate update(memo);
            memo.AppendText("12345");
            memo.AppendText("67890");
            memo.AppendText("!");
            QFAIL("no exception");
        } catch (const EMemoCapacityError&) {
        }
        QCOMPARE(memo.toPlainText(), QStringLiteral("1234567890"));
        QCOMPARE(memo.Text(), std::string("1234567890"));
    }
};

ORDANEX_QTEST_MAIN(TestMemoView)
#include "test_memo_view.moc"
