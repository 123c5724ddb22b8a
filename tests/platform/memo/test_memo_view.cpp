// SPDX-License-Identifier: MIT
#include "platform/memo/memo.h"
#include "platform/memo/memo_scroll_bar.h"
#include "tests/qt_test_main.h"
#include "tests/platform/memo/whole_line.h"
#include "tests/support/accessible_units_check.h"
#include "tests/support/text_units_model.h"
#include "tests/support/deadline.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <stdexcept>

using platform::EMemoCapacityError;
using platform::MemoUpdate;
using platform::TMemo;
using platform::TextSpan;
using accessible_units_check::Answer;
using accessible_units_check::Expect;
using platform::TextUnit;

Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

namespace {

// The text as a screen reader reads it from the view.
QString AccessibleText(TMemo& memo)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&memo);
    return accessible && accessible->textInterface() ? accessible->textInterface()->text(0, -1)
                                                     : QStringLiteral("<no text interface>");
}

// Shows the memo at that size, as a window of its own, and waits for it.
bool ShowAt(TMemo& memo, int width, int height)
{
    memo.resize(width, height);
    memo.show();
    return deadline::WaitForExposed(&memo);
}

// 200 x 100, holding more rows than it shows, each wider than it: room to
// scroll both ways.
bool ShowScrollable(TMemo& memo)
{
    if (!ShowAt(memo, 200, 100))
        return false;
    std::string text;
    for (int k = 0; k < 60; ++k)
        text += std::string(300, 'x') + "\n";
    memo.SetText(text);
    return true;
}

QAccessibleTextInterface* TextInterface(TMemo& memo)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&memo);
    return accessible ? accessible->textInterface() : nullptr;
}

// Where offset k, column `column` of `line` on row `row` of a view at the
// top left, must stand by a layout of the whole line made apart from the
// memo; and that the memo finds k at a point a quarter into it. Empty when
// both hold, else what differs.
QString StandsWhereTheLineIsLaidOut(const TMemo& memo, const std::string& line, int row, std::size_t column,
                                    std::size_t k)
{
    const std::vector<double> xs = whole_line::ColumnXs(line);
    const double x = whole_line::LeftMargin + xs[column];
    const QRect rect = memo.CharacterRect(k);
    const int top = static_cast<int>(whole_line::TopMargin) + row * whole_line::LineHeight();
    if (std::abs(rect.x() - x) >= 1 || rect.y() != top)
        return QStringLiteral("offset %1 stands at %2, %3; the line puts it at %4, %5")
            .arg(k).arg(rect.x()).arg(rect.y()).arg(x).arg(top);
    const double width = column < line.size() ? xs[column + 1] - xs[column] : 1;
    const QPoint inside(static_cast<int>(x + width / 4), top + whole_line::LineHeight() / 2);
    if (memo.OffsetAt(inside) != k)
        return QStringLiteral("at %1, %2 the memo finds %3, not %4")
            .arg(inside.x()).arg(inside.y()).arg(memo.OffsetAt(inside)).arg(k);
    return QString();
}

} // namespace

class TestMemoView : public QObject {
    Q_OBJECT

private slots:
    void theViewReadsWhatTheModelHolds()
    {
        TMemo memo;
        memo.AddLine("(0/1)   ");
        memo.AddLine("");
        QCOMPARE(AccessibleText(memo), QStringLiteral("(0/1)   \n\n"));
        QCOMPARE(memo.LineCount(), 3);
        memo.AppendText("x");
        QCOMPARE(AccessibleText(memo), QStringLiteral("(0/1)   \n\nx"));
        memo.SetText("new");
        QCOMPARE(AccessibleText(memo), QStringLiteral("new"));
        QCOMPARE(memo.LineCount(), 1);
        memo.Clear();
        QCOMPARE(AccessibleText(memo), QString());
    }

    void anUpdatePresentsItsChangesOnceAtTheEnd()
    {
        TMemo memo;
        memo.setFont(whole_line::MemoFont());
        memo.resize(200, 100);
        memo.SetText("old");
        const int rangeBefore = memo.horizontalScrollBar()->maximum();
        const std::string line = QString("  (1/2)").repeated(100).toStdString();
        {
            MemoUpdate update(memo);
            memo.Clear();
            memo.AddLine("a");
            // Asked in the middle of an update, the memo answers for the text
            // it holds, and goes on following it.
            QCOMPARE(memo.LineCount(), 2);
            const QString first = StandsWhereTheLineIsLaidOut(memo, "a", 0, 1, 1);
            QVERIFY2(first.isEmpty(), qPrintable(first));
            for (int i = 0; i < 100; ++i)
                memo.AppendText("  (1/2)");
            // The scroll bars wait for the end of the update.
            QCOMPARE(memo.horizontalScrollBar()->maximum(), rangeBefore);
            QCOMPARE(memo.LineCount(), 2);
            const QString last = StandsWhereTheLineIsLaidOut(memo, line, 1, 700, 702);
            QVERIFY2(last.isEmpty(), qPrintable(last));
        }
        QVERIFY(memo.horizontalScrollBar()->maximum() > rangeBefore);
        QCOMPARE(AccessibleText(memo), QString("a\n") + QString("  (1/2)").repeated(100));
        const QString after = StandsWhereTheLineIsLaidOut(memo, line, 1, 398, 400);
        QVERIFY2(after.isEmpty(), qPrintable(after));
    }

    void aWheelNotchScrollsThePlatformsLines_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("sideways");
        for (const int lines : {1, 3, 5}) {
            QTest::addRow("%d lines down", lines) << lines << false;
            QTest::addRow("%d steps sideways", lines) << lines << true;
        }
    }

    // As far as the desktop's setting says, down and (a sideways wheel)
    // sideways.
    void aWheelNotchScrollsThePlatformsLines()
    {
        QFETCH(int, lines);
        QFETCH(bool, sideways);
        const int before = QApplication::wheelScrollLines();
        QApplication::setWheelScrollLines(lines);
        TMemo memo;
        QVERIFY(ShowScrollable(memo));
        QScrollBar* bar = sideways ? memo.horizontalScrollBar() : memo.verticalScrollBar();
        const QPoint inside = memo.viewport()->rect().center();
        QWheelEvent notch(inside, memo.viewport()->mapToGlobal(inside), QPoint(),
                          sideways ? QPoint(-120, 0) : QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(memo.viewport(), &notch);
        QApplication::setWheelScrollLines(before);
        QCOMPARE(bar->value(), lines * bar->singleStep());
    }

    void theScrollBarsRepaintOnlyWhenTheyChangeOrArePlainOnes()
    {
        // The memo's bars skip the scroll area's relayout on a new range...
        TMemo memo;
        QVERIFY(qobject_cast<platform::MemoScrollBar*>(memo.verticalScrollBar()));
        QVERIFY(qobject_cast<platform::MemoScrollBar*>(memo.horizontalScrollBar()));
        // ...and where that relayout cannot be cut, the area keeps Qt's bars.
        QAbstractScrollArea area;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("relayout could not be cut"));
        QVERIFY(!platform::TakeMemoScrollBars(&area, "noSuchRelayout()"));
        QVERIFY(!qobject_cast<platform::MemoScrollBar*>(area.verticalScrollBar()));
        QVERIFY(!qobject_cast<platform::MemoScrollBar*>(area.horizontalScrollBar()));
        QVERIFY(platform::TakeMemoScrollBars(&area));
        QVERIFY(qobject_cast<platform::MemoScrollBar*>(area.verticalScrollBar()));
    }

    void copyIsOfferedOnlyWithASelection()
    {
        TMemo memo;
        memo.SetText("(1/2)   (1/3)");
        QApplication::clipboard()->setText(QStringLiteral("before"));
        const auto copyAction = [&memo] {
            auto menu = memo.CreateContextMenu();
            for (QAction* action : menu->actions())
                if (action->text().remove(QLatin1Char('&')) == u"Copy")
                    return std::pair(action->isEnabled(), (action->trigger(), 0));
            return std::pair(false, -1);
        };
        QCOMPARE(copyAction(), std::pair(false, 0));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        memo.SetSelection(8, 13);
        QCOMPARE(copyAction(), std::pair(true, 0));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("(1/3)"));
    }

    void anAppendOfPiecesKeepsWhatFits_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("full");
        // Pieces of 9, 8 and 8 characters after "ab".
        QTest::newRow("room for all") << 25 << "  (1/100)  (1/99)  (1/98)" << false;
        QTest::newRow("room for more than all") << 40 << "  (1/100)  (1/99)  (1/98)" << false;
        QTest::newRow("room for two, and some") << 24 << "  (1/100)  (1/99)" << true;
        QTest::newRow("room for one") << 9 << "  (1/100)" << true;
        QTest::newRow("room short of the first, enough for the second") << 8 << "" << true;
        QTest::newRow("no room") << 0 << "" << true;
    }

    void anAppendOfPiecesKeepsWhatFits()
    {
        QFETCH(int, room);
        QFETCH(QString, kept);
        QFETCH(bool, full);
        TMemo memo;
        memo.SetText("ab");
        memo.SetCapacity(2 + std::size_t(room));
        bool thrown = false;
        try {
            memo.AppendWhatFits("  (1/100)  (1/99)  (1/98)", {9, 17, 25});
        } catch (const EMemoCapacityError&) {
            thrown = true;
        }
        QCOMPARE(thrown, full);
        QCOMPARE(AccessibleText(memo), "ab" + kept);
    }

    void aFailedChangeStillPresentsWhatFitted()
    {
        TMemo memo;
        QVERIFY(ShowAt(memo, 40, 60)); // too narrow for the ten characters
        memo.SetCapacity(10);
        const int rangeBefore = memo.horizontalScrollBar()->maximum();
        try {
            MemoUpdate update(memo);
            memo.AppendText("12345");
            memo.AppendText("67890");
            memo.AppendText("!");
            QFAIL("no exception");
        } catch (const EMemoCapacityError&) {
        }
        QVERIFY(memo.horizontalScrollBar()->maximum() > rangeBefore);
        QCOMPARE(AccessibleText(memo), QStringLiteral("1234567890"));
        QCOMPARE(memo.Text(), std::string("1234567890"));
    }

    void caretAndSelectionFollowTheKeyboard()
    {
        TMemo memo;
        memo.resize(300, 100);
        memo.SetText("ab cd\nefgh\n");
        memo.setFocus();
        QTest::keyClick(&memo, Qt::Key_End);
        QCOMPARE(memo.CaretPosition(), size_t{5});
        QTest::keyClick(&memo, Qt::Key_Down);
        QCOMPARE(memo.CaretPosition(), size_t{10}); // the end of the shorter line
        QTest::keyClick(&memo, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(memo.SelectedText(), QStringLiteral("efgh"));
        QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&memo, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(memo.SelectedText(), QStringLiteral("ab "));
        QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(memo.SelectedText(), QStringLiteral("ab cd\nefgh\n"));
    }

    // Walked with the keys from row to row and end to end, the caret is
    // wholly in view after every key, at every height of the view (a row
    // half hidden at the bottom among them), and the view follows it a row
    // at a time.
    void theCaretStaysWhollyInView_data()
    {
        QTest::addColumn<int>("height");
        for (int height = 50; height <= 95; height += 5)
            QTest::addRow("%d pixels high", height) << height;
    }

    void theCaretStaysWhollyInView()
    {
        QFETCH(int, height);
        TMemo memo;
        QVERIFY(ShowAt(memo, 160, height));
        std::string text;
        for (int row = 0; row < 20; ++row) {
            for (int k = 0; k <= (row * 7) % 23; ++k)
                text += "(" + std::to_string(row) + "/97)  ";
            text += "\n";
        }
        memo.SetText(text);
        memo.setFocus();
        // The room left of the text, where the view starts.
        const int leftRoom = memo.CharacterRect(0).x();
        const auto inView = [&](const char* after) {
            const QRect character = memo.CharacterRect(memo.CaretPosition());
            const QRect caret(character.topLeft(), QSize(1, character.height()));
            return memo.viewport()->rect().contains(caret)
                       ? QString()
                       : QStringLiteral("after %1 the caret at %2 stands at (%3, %4), outside the view's %5 x %6")
                             .arg(QLatin1String(after)).arg(memo.CaretPosition()).arg(caret.x()).arg(caret.y())
                             .arg(memo.viewport()->width()).arg(memo.viewport()->height());
        };
        for (const auto& [key, name] : {std::pair{Qt::Key_Down, "Down"}, std::pair{Qt::Key_Up, "Up"}}) {
            for (int step = 0; step < 20; ++step) {
                const int before = memo.verticalScrollBar()->value();
                QTest::keyClick(&memo, key);
                QVERIFY2(std::abs(memo.verticalScrollBar()->value() - before) <= 1,
                         qPrintable(QStringLiteral("%1 scrolled from row %2 to %3").arg(QLatin1String(name)).arg(before)
                                        .arg(memo.verticalScrollBar()->value())));
                QString outside = inView(name);
                QVERIFY2(outside.isEmpty(), qPrintable(outside));
                QTest::keyClick(&memo, Qt::Key_End);
                outside = inView("End");
                QVERIFY2(outside.isEmpty(), qPrintable(outside));
                // Scrolled as far as it goes, the view keeps as much room
                // right of the caret as left of the text.
                if (memo.horizontalScrollBar()->value() == memo.horizontalScrollBar()->maximum() &&
                    memo.horizontalScrollBar()->maximum() > 0) {
                    const int right = memo.viewport()->width() - (memo.CharacterRect(memo.CaretPosition()).x() + 1);
                    QVERIFY2(right >= leftRoom,
                             qPrintable(QStringLiteral("the caret at %1 stands %2 pixels from the view's right edge")
                                            .arg(memo.CaretPosition()).arg(right)));
                }
                QTest::keyClick(&memo, Qt::Key_Home);
                outside = inView("Home");
                QVERIFY2(outside.isEmpty(), qPrintable(outside));
            }
        }
    }

    void mouseDragAndDoubleClickSelect()
    {
        TMemo memo;
        QVERIFY(ShowAt(memo, 400, 100));
        memo.SetText("(1/5)  (1/4)\n(2/3)");
        // Points a little into characters, from the font's own widths: the
        // text starts 3 pixels in and 1 down, a line a font height below.
        QFont font = memo.font();
        font.setKerning(false);
        const QFontMetricsF metrics(font);
        const auto at = [&](const QString& before, int line) {
            return QPoint(int(3 + metrics.horizontalAdvance(before) + 1),
                          int(1 + line * std::ceil(metrics.height()) + 3));
        };
        QTest::mousePress(memo.viewport(), Qt::LeftButton, {}, at("(1/5)  ", 0));
        QTest::mouseMove(memo.viewport(), at("(1/5)  (1/4", 0) + QPoint(4, 0));
        QTest::mouseRelease(memo.viewport(), Qt::LeftButton, {}, at("(1/5)  (1/4", 0) + QPoint(4, 0));
        QCOMPARE(memo.SelectedText(), QStringLiteral("(1/4)"));
        QTest::mouseDClick(memo.viewport(), Qt::LeftButton, {}, at("(2", 1));
        QCOMPARE(memo.SelectedText(), QStringLiteral("(2/3)"));
    }

    void aVeryLongLineScrollsToItsEnd()
    {
        TMemo memo;
        QVERIFY(ShowAt(memo, 300, 80));
        std::string line;
        for (int i = 0; i < 100000; ++i)
            line += "  (" + std::to_string(i % 97) + "/97)";
        memo.SetText(line);
        QVERIFY(memo.horizontalScrollBar()->maximum() > 100000);
        memo.setFocus();
        QTest::keyClick(&memo, Qt::Key_End);
        QCOMPARE(memo.CaretPosition(), line.size());
        // The caret is in view at the far end, and the hit test finds it there.
        const QRect caret = memo.CharacterRect(line.size());
        QVERIFY(memo.viewport()->rect().contains(caret.center()));
        QCOMPARE(memo.OffsetAt(caret.center() + QPoint(5, 0)), line.size());
        memo.horizontalScrollBar()->setValue(memo.horizontalScrollBar()->maximum() / 2);
        const std::size_t middle = memo.OffsetAt(QPoint(150, 5));
        QVERIFY(middle > line.size() / 2 - 200 && middle < line.size() / 2 + 200);
    }

    void charactersStandSideBySideAcrossChunks()
    {
        // The index adds up advances chunk by chunk while the screen lays
        // out runs: both must agree, also where one chunk meets the next.
        TMemo memo;
        QVERIFY(ShowAt(memo, 300, 80));
        std::string line;
        for (int i = 0; i < 200; ++i)
            line += "  (" + std::to_string(i) + "/201)";
        memo.SetText(line);
        const QFontMetricsF metrics(memo.font());
        for (std::size_t offset = 1; offset < line.size(); ++offset) {
            memo.EnsureVisible(offset);
            const QRect before = memo.CharacterRect(offset - 1);
            const QRect at = memo.CharacterRect(offset);
            const double advance = metrics.horizontalAdvance(QChar(line[offset - 1]));
            QVERIFY2(std::abs(at.x() - before.x() - advance) <= 1.0,
                     qPrintable(QString("offset %1: %2 after %3").arg(offset).arg(at.x()).arg(before.x())));
        }
    }

    void accessibleTextUnits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "      ";
        QTest::newRow("rows of N = 3") << "(0/1)   \n(1/1)   (1/2)   (1/3)   \n(2/3)   \n\n";
        QTest::newRow("magnitude line") << "  (1/3)  (1/2)  (2/3)  (1/1)  (1/2)  (1/1)";
        QTest::newRow("no final break") << "(0/1)   \n(1/1)";
    }

    // What a screen reader reads at, before and after every offset, by
    // every unit Qt knows, against a plain reading of the units; offsets
    // outside the text are answered too (-1 is the end, as for Qt's own).
    void accessibleTextUnits()
    {
        QFETCH(QString, text);
        const std::string model = text.toStdString();
        TMemo memo;
        memo.SetText(model);
        QAccessibleTextInterface* accessible = TextInterface(memo);
        QVERIFY(accessible);
        const int length = static_cast<int>(model.size());
        for (const auto& [boundary, unit] : accessible_units_check::Boundaries()) {
            for (int offset = -3; offset <= length + 2; ++offset) {
                const auto expected = text_units_model::Lookup(
                    model, offset == -1 ? model.size() : static_cast<std::size_t>(offset), unit);
                const bool outside = offset < -1;
                int start = 0;
                int end = 0;
                const QString at = accessible->textAtOffset(offset, boundary, &start, &end);
                QCOMPARE(Answer(at, start, end), outside ? Expect(model, {}) : Expect(model, expected.at));
                const QString before = accessible->textBeforeOffset(offset, boundary, &start, &end);
                QCOMPARE(Answer(before, start, end),
                         outside ? Expect(model, {}) : Expect(model, expected.before));
                const QString after = accessible->textAfterOffset(offset, boundary, &start, &end);
                QCOMPARE(Answer(after, start, end),
                         outside ? Expect(model, {}) : Expect(model, expected.after));
            }
        }
    }

    void aScreenReaderReadsTheFirstWordOfAMemo()
    {
        // Offset 0 of a text that starts with no letter: what a screen
        // reader asks for first, once the caret is there.
        TMemo memo;
        memo.AddLine("(0/1)   ");
        int start = -1;
        int end = -1;
        QCOMPARE(TextInterface(memo)->textAtOffset(0, QAccessible::WordBoundary, &start, &end),
                 QStringLiteral("(0/1)   \n"));
        QCOMPARE(std::pair(start, end), std::pair(0, 9));
    }

    void onlyTheMemoReportsItsFocus()
    {
        TMemo memo;
        QVERIFY(ShowAt(memo, 200, 80));
        memo.activateWindow();
        memo.setFocus();
        QVERIFY(deadline::WaitFor([&] { return memo.hasFocus(); }));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&memo);
        QVERIFY(accessible->state().focused);
        QList<QAccessibleInterface*> pending;
        for (int i = 0; i < accessible->childCount(); ++i)
            pending.append(accessible->child(i));
        QVERIFY(!pending.isEmpty()); // the scroll bars
        while (!pending.isEmpty()) {
            QAccessibleInterface* inner = pending.takeFirst();
            QVERIFY2(!inner->state().focused, qPrintable(inner->text(QAccessible::Name)));
            for (int i = 0; i < inner->childCount(); ++i)
                pending.append(inner->child(i));
        }
    }

    void aDragHeldOutsideKeepsScrolling_data()
    {
        QTest::addColumn<QPoint>("outside"); // where the pointer is held, from the view's centre
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("forward");
        QTest::newRow("below") << QPoint(0, 60) << true << true;
        QTest::newRow("above") << QPoint(0, -60) << true << false;
        QTest::newRow("right") << QPoint(160, 0) << false << true;
        QTest::newRow("left") << QPoint(-160, 0) << false << false;
    }

    void aDragHeldOutsideKeepsScrolling()
    {
        QFETCH(QPoint, outside);
        QFETCH(bool, vertical);
        QFETCH(bool, forward);
        // Rows as Memo1 holds them, long and many.
        std::string text;
        for (int row = 0; row < 300; ++row)
            text += "(" + std::to_string(row) + "/1)" + std::string(400, ' ') + "(x)\n";
        TMemo memo;
        QVERIFY(ShowAt(memo, 200, 100));
        memo.SetText(text);
        QScrollBar* bar = vertical ? memo.verticalScrollBar() : memo.horizontalScrollBar();
        if (!forward)
            bar->setValue(bar->maximum() / 2);
        const int start = bar->value();
        const QPoint centre = memo.viewport()->rect().center();
        QTest::mousePress(memo.viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseMove(memo.viewport(), centre + outside);
        const int afterMove = bar->value();
        // Held still: no more mouse events, yet the view goes on scrolling,
        // the selection with it.
        QVERIFY(deadline::WaitFor([&] {
            return forward ? bar->value() > afterMove + 5 : bar->value() < afterMove - 5;
        }));
        QVERIFY(forward ? bar->value() > start : bar->value() < start);
        QVERIFY(memo.SelectionStart() != memo.SelectionEnd());
        // Let go, and it stops.
        QTest::mouseRelease(memo.viewport(), Qt::LeftButton, {}, centre + outside);
        QSignalSpy scrolled(bar, &QScrollBar::valueChanged);
        QVERIFY(!scrolled.wait(300));
    }

    // With Shift, a notch scrolls a page down, as Qt's sliders take it;
    // the long rows stay where they were.
    // Held sideways past the view over a short row, the view steps on to
    // the end of the widest row, as a text view's does: the selection
    // stays at the end of the row under the pointer.
    void aDragHeldSidewaysScrollsToTheWidestRow()
    {
        std::string text;
        for (int row = 0; row < 12; ++row)
            text += row == 9 ? "(9/1)" + std::string(300, ' ') + "(x)\n" : "(" + std::to_string(row) + "/1)\n";
        TMemo memo;
        QVERIFY(ShowAt(memo, 200, 120));
        memo.SetText(text);
        QScrollBar* bar = memo.horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        const QPoint onRow2(10, memo.CharacterRect(14).center().y());
        QTest::mousePress(memo.viewport(), Qt::LeftButton, {}, onRow2);
        QTest::mouseMove(memo.viewport(), QPoint(memo.viewport()->width() + 30, onRow2.y()));
        QVERIFY2(deadline::WaitFor([&] { return bar->value() == bar->maximum(); }),
                 qPrintable(QStringLiteral("the view stopped at %1 of %2").arg(bar->value()).arg(bar->maximum())));
        QCOMPARE(memo.SelectedText(), QStringLiteral("2/1)"));
        QTest::mouseRelease(memo.viewport(), Qt::LeftButton, {}, QPoint(memo.viewport()->width() + 30, onRow2.y()));
    }

    void shiftWheelScrollsAPage()
    {
        TMemo memo;
        QVERIFY(ShowScrollable(memo));
        const QPoint centre = memo.viewport()->rect().center();
        QWheelEvent wheel(centre, memo.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(memo.viewport(), &wheel);
        QCOMPARE(memo.verticalScrollBar()->value(), memo.verticalScrollBar()->pageStep());
        QCOMPARE(memo.horizontalScrollBar()->value(), 0);
    }
};

ORDANEX_QTEST_MAIN(TestMemoView)
#include "test_memo_view.moc"
