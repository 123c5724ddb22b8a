// SPDX-License-Identifier: MIT
// What a memo puts on the screen, read back from the window system's copy of
// the window (not a fresh rendering of the widget): ink where each visible
// character stands and none where the blanks stand, the highlight behind
// exactly the selected characters, the caret at its column, and the screen
// following every change. Where characters stand is worked out here from
// one layout of each whole line; ctest runs it at scale 1 and 2.
#include "platform/memo/memo.h"
#include "platform/memo/memo_layout.h"
#include "tests/support/paint_check.h"
#include "tests/platform/memo/whole_line.h"
#include "tests/support/paint_settled.h"
#include "tests/qt_test_main.h"
#include "tests/support/deadline.h"

#include <QApplication>
#include <QBackingStore>
#include <QClipboard>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextLayout>
#include <QtTest>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::MemoLayout;
using platform::TMemo;

namespace {

using whole_line::ColumnXs;
using whole_line::LeftMargin;
using whole_line::LineHeight;
using whole_line::MemoFont;
using whole_line::TopMargin;

// Starts with one empty line, so an empty text gives one line and a text ending in a newline gives
// an empty last one: "a\n" becomes "a" and "". Each line but the last thus stands for its length
// plus one character of the text, which is how the tests below count line starts.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// The window as the window system holds it: the offscreen platform keeps
// each window's pixels as an image, which only painting changes. Read in
// the viewport's coordinates, at any scale.
QImage ShownImage(TMemo& memo)
{
    // The cast gives null when the window's pixels are not kept as a QImage, and the caller then
    // gets a null image. The copy is detached from the backing store, so a later painting does not
    // change a picture already taken.
    const auto* image = dynamic_cast<const QImage*>(memo.backingStore()->paintDevice());
    return image ? image->copy() : QImage();
}

// One moment's picture of the window, read in viewport coordinates. The picture is taken in the
// constructor, so a change made afterwards needs a new Screen to be seen. The scale is the image's
// width over the memo's, which holds when the memo is itself the window.
class Screen {
public:
    explicit Screen(TMemo& memo)
        : image_(ShownImage(memo)),
          scale_(double(image_.width()) / memo.width()),
          origin_(memo.viewport()->mapTo(&memo, QPoint(0, 0))),
          size_(memo.viewport()->size())
    {
    }

    QColor At(double x, double y) const
    {
        // Moves the point from the viewport to the window first, then scales to device pixels and
        // cuts off the fraction. With the viewport's origin at 2 and scale 2, x = 10.5 reads pixel
        // column 25.
        return image_.pixelColor(static_cast<int>((origin_.x() + x) * scale_),
                                 static_cast<int>((origin_.y() + y) * scale_));
    }

    // Whether anything dark enough to be text is drawn inside the rectangle.
    bool InkIn(const QRectF& area) const
    {
        // CheckLine relies on this: cutting the caret out of a run of blanks can leave a part of
        // negative width, which has to count as free of ink.
        if (area.width() <= 0 || area.height() <= 0)
            return false;
        // Clipped to the viewport so that a scroll bar or the frame beside it is not taken for
        // text.
        const QRectF inside = area.intersected(QRectF(QPointF(0, 0), QSizeF(size_)));
        // Steps by one device pixel, which is half a unit at scale 2, so a stroke one device pixel
        // wide is not stepped over.
        for (double y = inside.top(); y < inside.bottom(); y += 1 / scale_)
            for (double x = inside.left(); x < inside.right(); x += 1 / scale_)
                if (qGray(At(x, y).rgb()) < 150)
                    return true;
        return false;
    }

private:
    // Declared before the scale because members are initialised in this order and the scale is
    // worked out from the image's width.
    QImage image_;
    double scale_;
    QPoint origin_;
    QSize size_;
};

// The paint events a widget it filters gets, and the region they cover.
class PaintRecorder : public QObject {
public:
    int paints = 0;
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The paint check's own fresh paintings are not the program's.
        if (event->type() == QEvent::Paint && !paint_check::Painting()) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

bool ShowAt(TMemo& memo, int width, int height)
{
    memo.setFont(MemoFont());
    memo.resize(width, height);
    memo.show();
    return deadline::WaitForExposed(&memo);
}

QString Where(std::size_t column, const char* what)
{
    // The column counts from the start of the line, not of the text; the callers that check
    // several lines put the line's number in front.
    return QStringLiteral("column %1: %2").arg(column).arg(what);
}

// What should stand on one line of the view, against what the screen shows:
// ink in the cell of every visible character that is not a blank, none
// inside a run of blanks (but for the caret), the highlight behind exactly
// the selected characters, and with the focus the caret at its column.
// Returns what is wrong, or nothing.
struct Expectation {
    // Offsets into the whole text, with the end left out. Equal values, as in the defaults, mean
    // that no character should be highlighted.
    std::size_t selectionStart = 0, selectionEnd = 0;
    // Also an offset into the whole text. Left empty, it switches off both the search for the
    // caret and the gap made for it among the blanks.
    std::optional<std::size_t> caret; // when the memo has the focus
    QColor highlight;
    QSize view;
    // In pixels, as the scroll bar gives it, and taken off each column's x.
    double scrollX = 0;
};

// Checks one line in three passes: the cell of each character, then the runs of blanks, then the
// caret. It stops at the first thing wrong. lineStart turns the line's columns into text offsets
// for the selection and the caret, so a wrong value shifts both.
QString CheckLine(const Screen& screen, const std::string& line, std::size_t lineStart, double top,
                  const Expectation& expected)
{
    // Needs one entry more than the line has characters, because the right edge of the last cell
    // is read as the x of the column after it.
    const std::vector<double> xs = ColumnXs(line);
    const int lineHeight = LineHeight();
    const auto xOf = [&](std::size_t column) { return LeftMargin - expected.scrollX + xs[column]; };
    // A cell counts as visible when it lies whole in the view with 2 pixels to spare at both
    // sides. Characters cut by an edge are left out, as part of their ink may be missing there.
    const auto visible = [&](std::size_t column) {
        return xOf(column) >= 2 && xOf(column + 1) <= expected.view.width() - 2;
    };
    const auto selected = [&](std::size_t column) {
        return lineStart + column >= expected.selectionStart &&
               lineStart + column < expected.selectionEnd;
    };
    // A caret right behind the last character belongs to this line, as the newline stands there.
    // The next line starts one further on, so a caret is never looked for on two lines: with 5
    // characters from offset 0, offset 5 is here and offset 6 is on the next.
    std::optional<double> caretX;
    if (expected.caret && *expected.caret >= lineStart && *expected.caret <= lineStart + line.size())
        caretX = xOf(*expected.caret - lineStart);

    for (std::size_t column = 0; column < line.size(); ++column) {
        if (!visible(column))
            continue;
        // Samples the middle of the cell one pixel below the row's top, to read the background and
        // not the character's ink. The colour has to equal the highlight exactly.
        const bool behindIsHighlight =
            screen.At((xOf(column) + xOf(column + 1)) / 2, top + 1) == expected.highlight;
        if (behindIsHighlight != selected(column))
            return Where(column, selected(column) ? "not highlighted" : "highlighted");
        // Ink is asked of unselected characters only; for selected ones the highlight behind them
        // is what is checked.
        if (line[column] != ' ' && !selected(column) &&
            !screen.InkIn(QRectF(xOf(column), top, xOf(column + 1) - xOf(column), lineHeight)))
            return Where(column, "no ink");
    }
    // Runs of blanks, unselected and in view, with the caret's column cut out.
    for (std::size_t start = 0; start < line.size();) {
        // Takes in blanks as long as they are unselected and visible. A run of length zero means
        // this column is not such a blank, and the search moves on by one. In "      (2/3)" the
        // first run goes from 0 to 6.
        std::size_t end = start;
        while (end < line.size() && line[end] == ' ' && !selected(end) && visible(end))
            ++end;
        if (end == start) {
            ++start;
            continue;
        }
        // Draws in both ends by 1.5 pixels, so that the edge of a neighbouring character reaching
        // into the blank is not reported.
        double left = xOf(start) + 1.5;
        double right = xOf(end) - 1.5;
        std::vector<QRectF> parts;
        // Splits the run around the caret, 1.5 pixels to each side. For a caret at the run's very
        // start, left is caretX + 1.5: the first part gets width -3 and is skipped, and the second
        // covers the whole run.
        if (caretX && *caretX > left - 2 && *caretX < right + 2) {
            parts.emplace_back(left, top, *caretX - 1.5 - left, lineHeight);
            parts.emplace_back(*caretX + 1.5, top, right - *caretX - 1.5, lineHeight);
        } else {
            parts.emplace_back(left, top, right - left, lineHeight);
        }
        for (const QRectF& part : parts)
            if (screen.InkIn(part))
                return Where(start, "ink among blanks");
        start = end;
    }
    // Looks for the caret in a strip 3 pixels wide, leaving out 2 pixels at the top and bottom of
    // the row. A caret within 2 pixels of the view's edge, or scrolled out of view, is not asked
    // for.
    if (caretX && *caretX > 2 && *caretX < expected.view.width() - 2 &&
        !screen.InkIn(QRectF(*caretX - 1.5, top + 2, 3, lineHeight - 4)))
        return Where(*expected.caret - lineStart, "no caret");
    return {};
}

} // namespace

class TestMemoRender : public QObject {
    Q_OBJECT

private slots:
    // The pointer going over a narrow memo's scroll bar, control after
    // control: the style draws the control under it hovered a pixel past
    // its own rectangle, and the bar on the screen is what a full repaint
    // paints. (Found by fuzz_memo_view.)
    void aScrollBarUnderThePointerShowsWhatAFullRepaintShows_data()
    {
        QTest::addColumn<QList<QPoint>>("path"); // in the viewport's coordinates
        QTest::newRow("down the bar") << QList<QPoint>{{25, 35}, {25, 25}};
        QTest::newRow("up the bar") << QList<QPoint>{{25, 5}, {25, 25}, {25, 45}};
        QTest::newRow("onto the bar and off") << QList<QPoint>{{10, 20}, {27, 20}, {10, 20}};
    }

    void aScrollBarUnderThePointerShowsWhatAFullRepaintShows()
    {
        QFETCH(QList<QPoint>, path);
        TMemo memo;
        QVERIFY(ShowAt(memo, 40, 57));
        for (const QPoint point : path) {
            QTest::mouseMove(memo.viewport(), point);
            paint_settled::CheckWhenSettled(&memo);
        }
    }

    void theScreenShowsTheVisibleText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("scrollX"); // in thousandths of the range
        QTest::addColumn<int>("firstLine");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionEnd");
        QTest::addColumn<bool>("focus");

        QString rows;
        for (int n = 1; n <= 30; ++n) {
            for (int d = n + 1; d < n + 40; ++d)
                rows += QStringLiteral("(%1/%2)   ").arg(n).arg(d);
            rows += '\n';
        }
        QString line;
        for (int d = 2; d < 200; ++d)
            line += QStringLiteral("  (1/%1)").arg(d);
        QTest::newRow("rows from the top") << rows << 0 << 0 << 0 << 0 << false;
        QTest::newRow("rows scrolled down") << rows << 0 << 12 << 0 << 0 << false;
        QTest::newRow("rows far to the right") << rows << 1000 << 5 << 0 << 0 << false;
        QTest::newRow("a selection over two lines") << rows << 0 << 0 << 20 << 420 << false;
        QTest::newRow("the caret") << rows << 0 << 0 << 14 << 14 << true;
        QTest::newRow("a long line's middle") << line << 500 << 0 << 0 << 0 << false;
        QTest::newRow("a long line's end, selected") << line << 1000 << 0 << 1500 << 1700 << true;
        // The caret at the end of rows that fill their last piece of a
        // layout exactly, and of one a character past it. (A blank last,
        // so that no ink stands beside the caret but its own.)
        const auto row = [](int length) { return QString(length - 1, u'7') + u' ' + u'\n'; };
        const int piece = static_cast<int>(platform::MemoLayout::ChunkSize);
        for (const int length : {piece - 1, piece, piece + 1, 2 * piece})
            QTest::addRow("the caret at the end of a row of %d", length)
                << row(length) + row(3) << 1000 << 0 << length << length << true;
    }

    void theScreenShowsTheVisibleText()
    {
        QFETCH(QString, text);
        QFETCH(int, scrollX);
        QFETCH(int, firstLine);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionEnd);
        QFETCH(bool, focus);
        const std::string model = text.toStdString();

        TMemo memo;
        QVERIFY(ShowAt(memo, 320, 140));
        memo.SetText(model);
        memo.SetSelection(selectionStart, selectionEnd);
        scrollX = int(std::lround(memo.horizontalScrollBar()->maximum() * (scrollX / 1000.0)));
        memo.horizontalScrollBar()->setValue(scrollX);
        memo.verticalScrollBar()->setValue(firstLine);
        QCOMPARE(memo.verticalScrollBar()->value(), firstLine);
        if (focus) {
            memo.activateWindow();
            memo.setFocus();
            QVERIFY(deadline::WaitFor([&] { return memo.hasFocus(); }));
        }
        QApplication::processEvents();

        Expectation expected;
        expected.selectionStart = std::size_t(selectionStart);
        expected.selectionEnd = std::size_t(selectionEnd);
        if (focus)
            expected.caret = memo.CaretPosition();
        expected.highlight = memo.palette().color(QPalette::Highlight);
        expected.view = memo.viewport()->size();
        expected.scrollX = scrollX;
        const int lineHeight = LineHeight();
        const std::vector<std::string> lines = LinesOf(model);
        QString wrong;
        int checkedLines = 0;
        const bool shown = deadline::WaitFor([&] {
            const Screen screen(memo);
            std::size_t lineStart = 0;
            for (int i = 0; i < firstLine; ++i)
                lineStart += lines[i].size() + 1;
            checkedLines = 0;
            for (int line = firstLine; line < int(lines.size()); ++line) {
                const double top = TopMargin + (line - firstLine) * lineHeight;
                if (top + lineHeight > expected.view.height())
                    break;
                wrong = CheckLine(screen, lines[line], lineStart, top, expected);
                if (!wrong.isEmpty()) {
                    wrong = QStringLiteral("line %1, ").arg(line) + wrong;
                    return false;
                }
                ++checkedLines;
                lineStart += lines[line].size() + 1;
            }
            return true;
        }, 3000);
        // With ORDANEX_RENDER_DUMP set to a file name, a failing row leaves
        // there what the window showed.
        if (!shown && qEnvironmentVariableIsSet("ORDANEX_RENDER_DUMP"))
            ShownImage(memo).save(qEnvironmentVariable("ORDANEX_RENDER_DUMP"));
        QVERIFY2(shown, qPrintable(wrong));
        // Every line that fits the view was looked at.
        QCOMPARE(checkedLines, std::min<int>(int(lines.size()) - firstLine,
                                             (expected.view.height() - int(TopMargin)) / lineHeight));
    }

    void theScreenFollowsEveryChange()
    {
        TMemo memo;
        QVERIFY(ShowAt(memo, 320, 140));
        QString wrong;
        const auto shows = [&](const std::string& line) {
            return deadline::WaitFor([&] {
                Expectation expected;
                if (memo.hasFocus())
                    expected.caret = memo.CaretPosition();
                expected.highlight = memo.palette().color(QPalette::Highlight);
                expected.view = memo.viewport()->size();
                wrong = CheckLine(Screen(memo), line, 0, TopMargin, expected);
                return wrong.isEmpty();
            }, 3000);
        };
        memo.SetText("(1/2)      (1/3)");
        QVERIFY2(shows("(1/2)      (1/3)"), qPrintable(wrong));
        memo.SetText("      (2/3)      ");
        QVERIFY2(shows("      (2/3)      "), qPrintable(wrong));
        memo.AppendText("(3/4)");
        QVERIFY2(shows("      (2/3)      (3/4)"), qPrintable(wrong));
        memo.Clear();
        QVERIFY2(shows("                      "), qPrintable(wrong));
        memo.AddLine("(4/5)");
        QVERIFY2(shows("(4/5)"), qPrintable(wrong));
    }

    void aNewTextStartsAtTheTopLeft()
    {
        TMemo memo;
        QVERIFY(ShowAt(memo, 200, 100));
        std::string text;
        for (int i = 0; i < 100; ++i)
            text += std::string(300, 'x') + "\n";
        memo.SetText(text);
        memo.verticalScrollBar()->setValue(50);
        memo.horizontalScrollBar()->setValue(400);
        // The added character matters: the same text again would leave the memo scrolled where it
        // was.
        memo.SetText(text + "x");
        QCOMPARE(memo.verticalScrollBar()->value(), 0);
        QCOMPARE(memo.horizontalScrollBar()->value(), 0);
    }

    // A memo that is given the text it already shows changes nothing, not
    // even the caret or the place it is scrolled to, and paints nothing; an
    // append paints only if it shows.
    void onlyWhatChangesIsPainted_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("paints");
        QTest::newRow("the same rows again") << "same" << false;
        QTest::newRow("other rows") << "other" << true;
        QTest::newRow("an append far right of the view") << "append far" << false;
        QTest::newRow("an append in view") << "append near" << true;
    }

    void onlyWhatChangesIsPainted()
    {
        QFETCH(QString, change);
        QFETCH(bool, paints);
        // Declared before the memo, so it is destroyed after the widget it filters.
        PaintRecorder counter;
        TMemo memo;
        QVERIFY(ShowAt(memo, 300, 100));
        std::string rows;
        for (int n = 1; n <= 20; ++n)
            rows += "(" + std::to_string(n) + "/" + std::to_string(n + 1) + ")   (" +
                    std::to_string(n) + "/" + std::to_string(n + 2) + ")   \n";
        const std::string line(4000, ' ');
        // The append far away follows 4000 blanks and lands well beyond a view 300 pixels wide;
        // the one nearby follows five characters and shows at once.
        memo.SetText(change.startsWith("append") ? (change == "append far" ? line : "(1/2)") : rows);
        memo.SetSelection(3, 12);
        memo.verticalScrollBar()->setValue(2);
        // Works off the paintings owed to the set-up before the filter goes in, so that what is
        // counted comes from the change alone.
        QApplication::processEvents();
        memo.viewport()->installEventFilter(&counter);
        {
            // The update has to end before the events are worked off below, hence the inner block:
            // the memo compares old and new text when the bracket closes.
            platform::MemoUpdate update(memo);
            if (change == "same" || change == "other") {
                memo.Clear();
                // AddLine ends what it is given with a newline, so the last one is cut off first
                // and the result equals the old text to the character.
                memo.AddLine(change == "same" ? rows.substr(0, rows.size() - 1) : "(1/3)");
            } else {
                memo.AppendText("  (1/3)");
            }
        }
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QCOMPARE(counter.paints > 0, paints);
        if (change == "same") {
            QCOMPARE(memo.SelectionStart(), std::size_t{3});
            QCOMPARE(memo.SelectionEnd(), std::size_t{12});
            QCOMPARE(memo.verticalScrollBar()->value(), 2);
        }
    }

    // A new text given to a view at the top left, with nothing selected,
    // repaints only the rows whose characters in view differ, and afterwards
    // the screen shows every line of the new text.
    void aNewTextInPlaceRepaintsTheRowsThatDiffer_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("firstRow"); // repainted, -1 for none
        QTest::addColumn<int>("lastRow");  // 99: to the last row in view
        QTest::addColumn<int>("edgeColumn"); // the view's right edge in this column of line 0, or -1

        QString rows;
        for (int n = 1; n <= 12; ++n)
            rows += QStringLiteral("(%1/%2)   (%1/%3)\n").arg(n).arg(n + 1).arg(n + 2);
        // Each replaced fraction occurs in one row only: "(4/5)" in row 3 and "(5/7)" in row 4, as
        // row n - 1 holds the fractions with numerator n.
        QString changed = rows;
        changed.replace(QStringLiteral("(4/5)"), QStringLiteral("(4/7)"));
        QString changedAtItsEnd = rows;
        changedAtItsEnd.replace(QStringLiteral("(5/7)"), QStringLiteral("(5/9)"));
        QString removed = rows;
        removed.remove(QStringLiteral("(3/4)   (3/5)\n"));
        const QString farRight = QStringLiteral("(1/2)") + QString(300, ' ') + QStringLiteral("(1/3)\n") + rows;
        const QString farRightChanged = QStringLiteral("(1/2)") + QString(300, ' ') + QStringLiteral("(1/4)\n") + rows;
        QString below = rows + QStringLiteral("\n").repeated(20) + QStringLiteral("(9/9)");
        QString belowChanged = below;
        belowChanged.replace(QStringLiteral("(9/9)"), QStringLiteral("(8/9)"));

        QString lastChanged = rows;
        lastChanged.replace(QStringLiteral("(2/4)\n"), QStringLiteral("(2/4]\n"));
        QString grown = rows;
        grown.replace(QStringLiteral("(3/5)\n"), QStringLiteral("(3/5)7\n"));
        QString shortened = rows;
        shortened.replace(QStringLiteral("(3/5)\n"), QStringLiteral("(3/5\n"));
        // The last column of the first chunk half in view at the right edge.
        const QString wide = QString(200, u'8') + u'\n' + rows;
        QString wideChanged = wide;
        wideChanged[MemoLayout::ChunkSize - 1] = u'3';

        QTest::newRow("one row changes") << rows << changed << 3 << 3 << -1;
        QTest::newRow("a row changes at its end") << rows << changedAtItsEnd << 4 << 4 << -1;
        QTest::newRow("a row's last character changes") << rows << lastChanged << 1 << 1 << -1;
        QTest::newRow("a row grows by a character") << rows << grown << 2 << 2 << -1;
        QTest::newRow("a row loses its last character") << rows << shortened << 2 << 2 << -1;
        QTest::newRow("a change in the last column of a chunk at the right edge")
            << wide << wideChanged << 0 << 0 << int(MemoLayout::ChunkSize - 1);
        QTest::newRow("a row goes, the rows after it move up") << rows << removed << 2 << 99 << -1;
        QTest::newRow("the text gets shorter") << rows << rows.left(rows.indexOf('\n') + 1) << 1 << 11 << -1;
        QTest::newRow("a change far right of the view") << farRight << farRightChanged << -1 << -1 << -1;
        QTest::newRow("a change below the view") << below << belowChanged << -1 << -1 << -1;
    }

    void aNewTextInPlaceRepaintsTheRowsThatDiffer()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, firstRow);
        QFETCH(int, lastRow);
        QFETCH(int, edgeColumn);
        PaintRecorder recorder;
        TMemo memo;
        QVERIFY(ShowAt(memo, 300, 120));
        memo.SetText(before.toStdString());
        if (edgeColumn >= 0) {
            const int edge = memo.CharacterRect(std::size_t(edgeColumn)).center().x() + 1;
            memo.resize(memo.width() - memo.viewport()->width() + edge, memo.height());
            QTRY_COMPARE_WITH_TIMEOUT(memo.viewport()->width(), edge, deadline::Scaled());
        }
        memo.activateWindow();
        QVERIFY(deadline::WaitForActive(&memo));
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        memo.viewport()->installEventFilter(&recorder);
        {
            platform::MemoUpdate update(memo);
            memo.Clear();
            const QStringList lines = after.split('\n');
            for (int i = 0; i + 1 < lines.size(); ++i)
                memo.AddLine(lines[i].toStdString());
            memo.AppendText(lines.back().toStdString());
        }
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        memo.viewport()->removeEventFilter(&recorder);
        QCOMPARE(memo.Text(), after.toStdString());

        const int lineHeight = LineHeight();
        const int rowsInView = (memo.viewport()->height() - int(TopMargin)) / lineHeight;
        if (lastRow == 99)
            lastRow = rowsInView - 1;
        for (int row = 0; row < rowsInView; ++row) {
            // The middle of the row, clear of its neighbours.
            const QRect middle(0, int(TopMargin) + row * lineHeight + 2, memo.viewport()->width(),
                               lineHeight - 4);
            QVERIFY2(recorder.painted.intersects(middle) == (row >= firstRow && row <= lastRow && firstRow >= 0),
                     qPrintable(QStringLiteral("row %1").arg(row)));
        }

        const std::vector<std::string> lines = LinesOf(after.toStdString());
        Expectation expected;
        expected.caret = memo.CaretPosition();
        expected.highlight = memo.palette().color(QPalette::Highlight);
        expected.view = memo.viewport()->size();
        const Screen screen(memo);
        std::size_t lineStart = 0;
        for (int row = 0; row < rowsInView; ++row) {
            const std::string line = row < int(lines.size()) ? lines[row] : std::string();
            const QString wrong = CheckLine(screen, line, lineStart, TopMargin + row * lineHeight, expected);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("line %1, ").arg(row) + wrong));
            lineStart += line.size() + 1;
        }
    }

    // A new range repaints a scroll bar when its thumb moves, and only then:
    // what the window shows of the bar is what a fresh painting of it shows,
    // and a line that is already very long grows without the bar repainting.
    void theScrollBarShowsItsThumb_data()
    {
        QTest::addColumn<int>("before"); // characters in the one line
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("quiet");
        QTest::newRow("a line in view grows past it") << 10 << 300 << false;
        QTest::newRow("a line past the view doubles") << 300 << 600 << false;
        QTest::newRow("a long line grows a little") << 3000 << 3040 << false;
        // The view is already so small a share of the line that 60000 more characters leave the
        // thumb as it is, so the bar must get no paint event at all.
        QTest::newRow("a very long line grows") << 200000 << 260000 << true;
    }

    void theScrollBarShowsItsThumb()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(bool, quiet);
        PaintRecorder counter;
        TMemo memo;
        QVERIFY(ShowAt(memo, 300, 100));
        memo.SetText(std::string(std::size_t(before), 'x'));
        // Settled: the window active and painted, focus changes delivered.
        memo.activateWindow();
        QVERIFY(deadline::WaitForActive(&memo));
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QScrollBar* bar = memo.horizontalScrollBar();
        bar->installEventFilter(&counter);
        memo.AppendText(std::string(std::size_t(after - before), 'x'));
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        if (quiet)
            QCOMPARE(counter.paints, 0);

        const double scale = bar->devicePixelRatioF();
        const QRect where(bar->mapTo(&memo, QPoint(0, 0)) * scale, bar->size() * scale);
        const QImage shown = ShownImage(memo).copy(where).convertToFormat(QImage::Format_RGB32);
        bar->repaint();
        const QImage fresh = ShownImage(memo).copy(where).convertToFormat(QImage::Format_RGB32);
        QVERIFY(shown == fresh);
    }

    void aNewFontIsTakenUp()
    {
        TMemo memo;
        QVERIFY(ShowAt(memo, 200, 100));
        memo.SetText(std::string(400, 'x'));
        const int range = memo.horizontalScrollBar()->maximum();
        QFont larger = MemoFont();
        larger.setPixelSize(22);
        memo.setFont(larger);
        // For 400 characters, 1000 pixels more means that each became at least 2.5 pixels wider on
        // average, which rounding could not explain.
        QVERIFY(memo.horizontalScrollBar()->maximum() > range + 1000);
        // Character 10 starts behind ten others, so in an unscrolled memo its x less the margin is
        // the width of ten characters in the new font.
        const double expected = QFontMetricsF(larger).horizontalAdvance(QString(10, 'x'));
        QVERIFY(std::abs(memo.CharacterRect(10).x() - LeftMargin - expected) <= 1.5);
    }

    void copyPutsExactlyTheSelectionOnTheClipboard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse drag") << "drag";
        QTest::newRow("Shift+click") << "shift-click";
        QTest::newRow("keyboard") << "keys";
    }

    void everyChangeShowsAsAFullRepaintWould_data()
    {
        QTest::addColumn<QString>("change");
        // The test chooses its branch by the start of these names, so they must keep their
        // wording. A name that matches no branch runs as the focus coming back, which is the final
        // else.
        for (const char* change :
             {"an append of a chunk and more to an empty memo", "an append at the end of a long line in view",
              "a same-length text with one glyph changed, in an update", "a new text with a selection shown",
              "a new text with the caret shown away from the start", "a new text with the last row half visible",
              "a new font", "a new palette", "the focus leaving", "the focus coming back"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }

    // Each change, and then what the window holds against a painting of it
    // whole and afresh (the paint check, which ends the test at a differing
    // pixel): every saved repaint is tried where it could leave old pixels.
    void everyChangeShowsAsAFullRepaintWould()
    {
        QFETCH(QString, change);
        QWidget window;
        auto* memo = new TMemo(&window);
        auto* other = new QLineEdit(&window);
        memo->setFont(MemoFont());
        memo->setGeometry(0, 0, 300, 7 * LineHeight() + LineHeight() / 2);
        other->setGeometry(0, memo->height() + 4, 100, 22);
        window.resize(300, memo->height() + 30);
        window.show();
        QVERIFY(deadline::WaitForExposed(&window));
        const auto settle = [&window] { paint_settled::CheckWhenSettled(&window); };
        std::string rows;
        for (int n = 1; n <= 12; ++n) {
            for (int d = n + 1; d <= n + 12; ++d)
                rows += "(" + std::to_string(n) + "/" + std::to_string(d) + ")   ";
            rows += "\n";
        }
        std::string list;
        for (int d = 1; d <= 40; ++d)
            list += "  (1/" + std::to_string(d) + ")";
        if (change.startsWith(u"an append of")) {
            settle();
            memo->AppendText(list);
        } else if (change.startsWith(u"an append at")) {
            memo->SetText(list);
            settle();
            memo->AppendText(list);
        } else if (change.startsWith(u"a same-length")) {
            memo->SetText(rows);
            settle();
            std::string changed = rows;
            changed[3] = '9';
            platform::MemoUpdate update(*memo);
            memo->SetText(changed);
        } else if (change.startsWith(u"a new text with a selection")) {
            memo->SetText(rows);
            memo->SetSelection(40, 0); // the caret at the start, where a new text puts it
            settle();
            memo->SetText(rows.substr(0, rows.size() / 2));
        } else if (change.startsWith(u"a new text with the caret")) {
            memo->setFocus();
            memo->SetText(rows);
            memo->SetSelection(12, 12);
            settle();
            memo->SetText(rows.substr(0, rows.size() / 2));
        } else if (change.startsWith(u"a new text with the last")) {
            memo->SetText(rows);
            settle();
            // The eighth line, half in view below the seventh.
            std::size_t eighth = 0;
            for (int k = 0; k < 7; ++k)
                eighth = rows.find('\n', eighth) + 1;
            std::string changed = rows;
            changed[eighth + 1] = '7';
            memo->SetText(changed);
        } else if (change == u"a new font") {
            memo->SetText(rows);
            settle();
            QFont font = MemoFont();
            font.setPixelSize(14);
            memo->setFont(font);
        } else if (change == u"a new palette") {
            memo->SetText(rows);
            memo->SetSelection(5, 60);
            settle();
            QPalette dark = memo->palette();
            dark.setColor(QPalette::Base, Qt::black);
            dark.setColor(QPalette::Text, Qt::white);
            dark.setColor(QPalette::Highlight, Qt::darkYellow);
            memo->setPalette(dark);
        } else if (change == u"the focus leaving") {
            memo->SetText(rows);
            memo->setFocus();
            memo->SetSelection(30, 30);
            settle();
            other->setFocus();
        } else {
            memo->SetText(rows);
            other->setFocus();
            memo->SetSelection(30, 30);
            settle();
            memo->setFocus();
        }
        settle();
    }

    void copyPutsExactlyTheSelectionOnTheClipboard()
    {
        QFETCH(QString, how);
        const std::string line = "  (1/5)  (1/4)  (1/3)  (2/5)";
        TMemo memo;
        QVERIFY(ShowAt(memo, 400, 60));
        memo.SetText(line);
        memo.activateWindow();
        memo.setFocus();
        const std::vector<double> xs = ColumnXs(line);
        // Points a quarter into columns 9 and 21, found from the whole line.
        const auto point = [&](std::size_t column) {
            // A quarter into a character rounds to its own column, so the point names the column
            // clearly. Columns 9 and 21 enclose "(1/4)  (1/3)", 12 characters, which is also why
            // the keyboard row presses Right 12 times.
            return QPoint(int(LeftMargin + xs[column] + (xs[column + 1] - xs[column]) / 4),
                          int(TopMargin + LineHeight() / 2));
        };
        // Mouse events go to the viewport, where the text is and in whose coordinates the points
        // are; key events go to the memo, which has the focus.
        QWidget* view = memo.viewport();
        if (how == "drag") {
            QTest::mousePress(view, Qt::LeftButton, {}, point(9));
            QTest::mouseMove(view, point(21));
            QTest::mouseRelease(view, Qt::LeftButton, {}, point(21));
        } else if (how == "shift-click") {
            QTest::mouseClick(view, Qt::LeftButton, {}, point(9));
            QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, point(21));
        } else {
            QTest::mouseClick(view, Qt::LeftButton, {}, point(9));
            for (int i = 0; i < 12; ++i)
                QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
        }
        // All three rows copy the same text, so without this a row whose copy failed could pass on
        // what an earlier one left.
        QApplication::clipboard()->clear();
        QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("(1/4)  (1/3)"));
    }

    void theTextMayFillItsCapacityExactly()
    {
        TMemo memo;
        memo.SetCapacity(12);
        memo.SetText(std::string(12, 'x'));
        QCOMPARE(memo.Text().size(), std::size_t{12});
        // One character too many has to throw and leave the old text whole. The new text is made
        // of another letter, so even a partly written one would show in the comparison below.
        QVERIFY_THROWS_EXCEPTION(platform::EMemoCapacityError, memo.SetText(std::string(13, 'y')));
        QCOMPARE(memo.Text(), std::string(12, 'x'));
    }
};

ORDANEX_QTEST_MAIN(TestMemoRender)
#include "test_memo_render.moc"
