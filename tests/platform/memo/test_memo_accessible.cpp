// SPDX-License-Identifier: MIT
// What screen readers get of a memo: where each character stands on the
// screen and which character stands at a point, against one layout of the
// whole line worked out here; and the events that tell them of changes.
#include "platform/memo/memo.h"
#include "platform/memo/text_change_event.h"
#include "platform/text/text_range_geometry.h"
#include "tests/platform/memo/whole_line.h"
#include "tests/qt_test_main.h"
#include "tests/support/text_units_model.h"
#include "tests/support/deadline.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextLayout>
#include <QtTest>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using platform::TMemo;
using platform::TextSpan;

namespace {

using whole_line::LeftMargin;
using whole_line::MemoFont;
using whole_line::TopMargin;

double ColumnX(const std::string& line, std::size_t column) { return whole_line::ColumnXs(line)[column]; }

// A memo in the test font, 300 x 120, on screen with text.
bool Shown(TMemo& memo, const std::string& text)
{
    memo.setFont(MemoFont());
    memo.resize(300, 120);
    memo.show();
    if (!deadline::WaitForExposed(&memo))
        return false;
    memo.SetText(text);
    return true;
}

} // namespace

class TestMemoAccessible : public QObject {
    Q_OBJECT

private slots:
    void charactersStandWhereTheScreenShowsThem_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("scrollX");
        QTest::addColumn<int>("firstLine");
        QTest::newRow("the first character") << 0 << 0 << 0 << 0;
        QTest::newRow("inside the first line") << 0 << 17 << 0 << 0;
        QTest::newRow("a later line") << 3 << 9 << 0 << 0;
        QTest::newRow("scrolled down") << 6 << 4 << 0 << 4;
        QTest::newRow("past the first piece, scrolled right") << 2 << 300 << 1000 << 0;
        QTest::newRow("far right, scrolled both ways") << 7 << 380 << 1400 << 5;
    }

    void charactersStandWhereTheScreenShowsThem()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, scrollX);
        QFETCH(int, firstLine);
        std::vector<std::string> lines;
        std::string text;
        for (int n = 1; n <= 12; ++n) {
            std::string row;
            for (int d = n + 1; d < n + 50; ++d)
                row += "(" + std::to_string(n) + "/" + std::to_string(d) + ")   ";
            lines.push_back(row);
            text += row + "\n";
        }
        TMemo memo;
        QVERIFY(Shown(memo, text));
        memo.horizontalScrollBar()->setValue(scrollX);
        memo.verticalScrollBar()->setValue(firstLine);
        QCOMPARE(memo.horizontalScrollBar()->value(), scrollX);

        std::size_t offset = std::size_t(column);
        for (int i = 0; i < line; ++i)
            offset += lines[i].size() + 1;
        const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(MemoFont()).height()));
        const double left = LeftMargin - scrollX + ColumnX(lines[line], column);
        const double right = LeftMargin - scrollX + ColumnX(lines[line], column + 1);
        const double top = TopMargin + (line - firstLine) * lineHeight;
        const QPoint viewport = memo.viewport()->mapToGlobal(QPoint(0, 0));

        QAccessibleTextInterface* accessible =
            QAccessible::queryAccessibleInterface(&memo)->textInterface();
        const QRect rect = accessible->characterRect(static_cast<int>(offset));
        QVERIFY2(std::abs(rect.x() - (viewport.x() + left)) < 1 &&
                     std::abs(rect.right() + 1 - (viewport.x() + right)) <= 1.5 &&
                     rect.y() == viewport.y() + int(top) && rect.height() == lineHeight,
                 qPrintable(QStringLiteral("rect %1,%2 %3x%4; expected x %5 to %6, y %7")
                                .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                                .arg(viewport.x() + left).arg(viewport.x() + right)
                                .arg(viewport.y() + top)));
        // The point a quarter into the character, found from the layout.
        const QPoint inside(viewport.x() + int(left + (right - left) / 4),
                            viewport.y() + int(top + lineHeight / 2));
        QCOMPARE(accessible->offsetAtPoint(inside), static_cast<int>(offset));
        // A point outside the memo holds no character.
        QCOMPARE(accessible->offsetAtPoint(viewport - QPoint(20, 20)), -1);
    }

    void aRangeStandsWhereItsCharactersStand_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("inside one line") << 3 << 40;
        QTest::newRow("across lines") << 30 << 900;
        QTest::newRow("ending on a line break") << 0 << 300;
        QTest::newRow("the whole text, and past it") << 0 << 0;
        QTest::newRow("one character") << 17 << 18;
        QTest::newRow("empty") << 12 << 12;
        QTest::newRow("backwards") << 40 << 3;
        // Counted from the end of the text: the last row's end, far right
        // of the view.
        QTest::newRow("far right of the view") << -20 << -10;
    }

    // Screen readers ask where a range stands; the answer is the union of
    // its characters' rectangles, found here character by character, as far
    // as one view's width past either side of the view: what lies beyond is
    // drawn in to that edge.
    void aRangeStandsWhereItsCharactersStand()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        std::string text;
        for (int n = 1; n <= 9; ++n) {
            for (int d = n + 1; d < n + 5 * n; ++d)
                text += "(" + std::to_string(n) + "/" + std::to_string(d) + ")   ";
            text += "\n";
        }
        if (QByteArray(QTest::currentDataTag()).startsWith("the whole"))
            end = std::numeric_limits<int>::max();
        TMemo memo;
        QVERIFY(Shown(memo, text));
        memo.horizontalScrollBar()->setValue(40);
        memo.verticalScrollBar()->setValue(2);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&memo);
        QAccessibleTextInterface* characters = accessible->textInterface();
        const auto* range = dynamic_cast<const platform::TextRangeGeometry*>(characters);
        QVERIFY(range);
        if (start < 0) {
            start += characters->characterCount();
            end += characters->characterCount();
        }
        QRect expected;
        const int last = std::min(end, characters->characterCount());
        for (int k = start; k < last; ++k)
            expected |= characters->characterRect(k);
        if (!expected.isNull()) {
            const int view = memo.viewport()->mapToGlobal(QPoint(0, 0)).x();
            const int width = memo.viewport()->width();
            const int left = std::clamp(expected.left(), view - width, view + 2 * width);
            const int right = std::clamp(expected.left() + expected.width(), view - width, view + 2 * width);
            expected.setRect(left, expected.top(), right - left, expected.height());
        }
        if (QByteArray(QTest::currentDataTag()).startsWith("far"))
            QCOMPARE(expected.width(), 0);
        QCOMPARE(range->RangeRect(start, end), expected);
    }

    // A line longer than the view reaches a screen reader as reader lines
    // (text_units.h): display lines that fit the view where it shows the
    // line and at the caret, worked out here from the font's advances, and
    // coarse pieces elsewhere. Rows of every length around the view's
    // width, and a magnitude line of many, read with the view at the start
    // and scrolled into the middle of the long line.
    void aLongLineIsReadInDisplayLinesWhereItIsRead_data()
    {
        QTest::addColumn<double>("scrolledTo"); // of the long line's width
        QTest::addColumn<int>("caret");
        QTest::newRow("at_the_start") << 0.0 << 0;
        QTest::newRow("in_the_middle") << 0.5 << 0;
        QTest::newRow("caret_on_the_long_line") << 0.8 << -2000;
    }

    void aLongLineIsReadInDisplayLinesWhereItIsRead()
    {
        QFETCH(double, scrolledTo);
        QFETCH(int, caret);
        TMemo memo;
        memo.setFont(MemoFont());
        memo.resize(320, 120);
        memo.show();
        QVERIFY(deadline::WaitForExposed(&memo));
        const double room = memo.viewport()->width() - 2 * LeftMargin;
        std::map<char, double> advances;
        const auto advance = [&advances](char c) {
            auto known = advances.find(c);
            if (known == advances.end()) {
                const std::vector<double> xs = whole_line::ColumnXs(std::string(1, c));
                known = advances.emplace(c, xs[1] - xs[0]).first;
            }
            return known->second;
        };
        std::string row;
        for (int d = 2; row.size() < 400; ++d)
            row += "(1/" + std::to_string(d) + ")   ";
        const int fits = static_cast<int>(room / advance('0'));
        std::vector<std::string> lines;
        for (int length = fits - 12; length <= fits + 12; ++length)
            lines.push_back(row.substr(0, static_cast<std::size_t>(length)));
        std::string magnitude;
        for (int d = 1; magnitude.size() < 12 * platform::ReaderPieceSpacing; d = d % 100 + 1)
            magnitude += "  (1/" + std::to_string(d) + ")";
        lines.push_back(magnitude);
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        memo.SetText(text);
        // The caret on the long line, counted from the text's end when negative.
        const std::size_t caretAt = caret < 0 ? text.size() + caret : std::size_t(caret);
        memo.SetSelection(caretAt, caretAt);
        const std::vector<double> longXs = whole_line::ColumnXs(magnitude);
        memo.horizontalScrollBar()->setValue(static_cast<int>(longXs.back() * scrolledTo));
        const int scrollX = memo.horizontalScrollBar()->value();

        std::vector<TextSpan> expected; // the reader line of each offset
        for (std::size_t k = 0, start = 0; k < lines.size(); start += lines[k++].size() + 1) {
            // The columns read in display lines are the ones in view, and
            // one more at most on either side.
            const platform::ReadColumns read = memo.ReadColumnsOf(int(k));
            const std::vector<double> xs = whole_line::ColumnXs(lines[k]);
            const double left = scrollX - LeftMargin;
            const double right = left + memo.viewport()->width();
            for (std::size_t column = 0; column < lines[k].size(); ++column) {
                const bool shows = xs[column + 1] > left && xs[column] < right;
                if (shows)
                    QVERIFY2(read.firstInView <= column && column <= read.lastInView,
                             qPrintable(QStringLiteral("line %1 column %2").arg(k).arg(column)));
                if (column + 1 < read.firstInView || column > read.lastInView + 1)
                    QVERIFY2(!shows, qPrintable(QStringLiteral("line %1 column %2").arg(k).arg(column)));
            }
            for (const TextSpan piece : text_units_model::ReaderLines(lines[k], advance, room, read)) {
                const std::size_t end = start + piece.end + (piece.end == lines[k].size() ? 1 : 0);
                while (expected.size() < end)
                    expected.push_back({start + piece.start, end});
            }
        }
        QAccessibleTextInterface* accessible = QAccessible::queryAccessibleInterface(&memo)->textInterface();
        for (std::size_t offset = 0; offset < text.size(); offset += offset < 4000 ? 1 : 5) {
            int start = 0;
            int end = 0;
            const QString line = accessible->textAtOffset(int(offset), QAccessible::LineBoundary, &start, &end);
            QCOMPARE(std::pair(start, end), std::pair(int(expected[offset].start), int(expected[offset].end)));
            QCOMPARE(line, QString::fromStdString(text.substr(expected[offset].start,
                                                              expected[offset].end - expected[offset].start)));
        }
        // The lines in view, as wide as the view at most but for their
        // hanging blanks.
        const std::size_t longStart = text.size() - magnitude.size() - 1;
        const platform::ReadColumns read = memo.ReadColumnsOf(int(lines.size()) - 1);
        for (std::size_t column = read.firstInView; column <= read.lastInView; ++column) {
            int start = 0;
            int end = 0;
            const QString line = accessible->textAtOffset(int(longStart + column), QAccessible::LineBoundary, &start, &end);
            double width = 0;
            for (QChar c : line.trimmed())
                width += advance(c.toLatin1());
            QVERIFY2(width <= room, qPrintable(line));
        }
    }

    void changesAreToldAsTheRangeThatDiffers()
    {
        QObject memo;
        const std::string before = "(0/1)   \n(1/1)   (1/2)   \n";
        const std::string after = "(0/1)   \n(1/1)   (1/2)   (1/3)   \n";
        {
            const auto event = platform::TextChangeEvent(&memo, {25, 0, 8}, before, after);
            QCOMPARE(event->type(), QAccessible::TextInserted);
            const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event.get());
            QCOMPARE(inserted->changePosition(), 25);
            QCOMPARE(inserted->textInserted(), QStringLiteral("(1/3)   "));
        }
        {
            const auto event = platform::TextChangeEvent(&memo, {25, 8, 0}, after, before);
            QCOMPARE(event->type(), QAccessible::TextRemoved);
            const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event.get());
            QCOMPARE(removed->changePosition(), 25);
            QCOMPARE(removed->textRemoved(), QStringLiteral("(1/3)   "));
        }
        {
            const auto event = platform::TextChangeEvent(&memo, {3, 1, 2}, "(1/2)", "(1/12)");
            QCOMPARE(event->type(), QAccessible::TextUpdated);
            const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event.get());
            QCOMPARE(updated->changePosition(), 3);
            QCOMPARE(updated->textRemoved(), QStringLiteral("2"));
            QCOMPARE(updated->textInserted(), QStringLiteral("12"));
        }
    }
};

ORDANEX_QTEST_MAIN(TestMemoAccessible)
#include "test_memo_accessible.moc"
