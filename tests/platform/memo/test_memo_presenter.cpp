// SPDX-License-Identifier: MIT
// The memo's presenter without a window: what it asks its view to repaint
// and what it tells screen readers after each change, and the rule that
// the layout read at any moment is the layout of the text as it is, also
// inside an update that rebuilds the text line by line.
#include "tests/qt_test_main.h"
#include "platform/memo/memo_presenter.h"

#include <QAccessible>
#include <QFont>
#include <QTextLayout>
#include <QtTest>

#include <string>
#include <vector>

using platform::MemoPresenter;
using platform::MemoViewPlace;

namespace {

// A view that does what it is asked and writes it down.
struct RecordingView : MemoPresenter::View {
    MemoViewPlace place;
    QRect rect{0, 0, 400, 120};
    int extentChanges = 0;
    int scrollsToStart = 0;
    int caretChanges = 0;
    int fullRepaints = 0;
    QRegion repainted;
    // What screen readers were told, as "type position removed inserted".
    QStringList told;

    MemoViewPlace Place() const override { return place; }
    QRect ViewRect() const override { return rect; }
    void ExtentChanged() override { ++extentChanges; }
    void ScrollToStart() override
    {
        ++scrollsToStart;
        place = {};
    }
    void CaretChanged() override { ++caretChanges; }
    void Repaint(const QRegion& area) override { repainted += area; }
    void RepaintAll() override { ++fullRepaints; }
    bool ScreenReadersListen() const override { return true; }
    void TellScreenReaders(QAccessibleEvent& event) override
    {
        switch (event.type()) {
        case QAccessible::TextInserted: {
            const auto& e = static_cast<QAccessibleTextInsertEvent&>(event);
            told << QStringLiteral("insert %1 +%2").arg(e.changePosition()).arg(e.textInserted().size());
            break;
        }
        case QAccessible::TextRemoved: {
            const auto& e = static_cast<QAccessibleTextRemoveEvent&>(event);
            told << QStringLiteral("remove %1 -%2").arg(e.changePosition()).arg(e.textRemoved().size());
            break;
        }
        case QAccessible::TextUpdated: {
            const auto& e = static_cast<QAccessibleTextUpdateEvent&>(event);
            told << QStringLiteral("update %1 -%2 +%3")
                        .arg(e.changePosition())
                        .arg(e.textRemoved().size())
                        .arg(e.textInserted().size());
            break;
        }
        case QAccessible::TextCaretMoved:
            told << QStringLiteral("caret %1").arg(static_cast<QAccessibleTextCursorEvent&>(event).cursorPosition());
            break;
        case QAccessible::TextSelectionChanged: {
            const auto& e = static_cast<QAccessibleTextSelectionEvent&>(event);
            told << QStringLiteral("selection %1-%2").arg(e.selectionStart()).arg(e.selectionEnd());
            break;
        }
        default:
            told << QStringLiteral("event %1").arg(event.type());
        }
    }
    void Forget()
    {
        extentChanges = scrollsToStart = caretChanges = fullRepaints = 0;
        repainted = QRegion();
        told.clear();
    }
};

struct Fixture {
    RecordingView view;
    QObject accessible;
    MemoPresenter presenter{view, &accessible, QFont()};

    // The rows as the window gives them: cleared and added line by line
    // inside one update.
    void ShowRows(const std::vector<std::string>& rows)
    {
        presenter.BeginUpdate();
        presenter.Clear();
        for (const std::string& row : rows)
            presenter.AddLine(row);
        presenter.EndUpdate();
    }
    int RowTop(int row) const { return view.place.RowTop(row, presenter.Layout().LineHeight()); }
    // Whether the repainted area touches row r.
    bool RepaintedRow(int row) const
    {
        const int height = presenter.Layout().LineHeight();
        return view.repainted.intersects(QRect(0, RowTop(row), view.rect.width(), height));
    }
};

const std::vector<std::string> Rows5 = {"(0/1)   ", "(1/1)   (1/2)   (1/3)   (1/4)   (1/5)   ",
                                        "(2/3)   (2/5)   ", "(3/4)   (3/5)   ", "(4/5)   "};
const std::vector<std::string> Rows6 = {"(0/1)   ", "(1/1)   (1/2)   (1/3)   (1/4)   (1/5)   (1/6)   ",
                                        "(2/3)   (2/5)   ", "(3/4)   (3/5)   ", "(4/5)   ", "(5/6)   "};

} // namespace

class TestMemoPresenter : public QObject {
    Q_OBJECT

private slots:
    void theSameRowsAgainChangeNothing()
    {
        Fixture f;
        f.ShowRows(Rows5);
        f.presenter.MoveCaret(3, false);
        f.view.Forget();
        const QTextLayout* shaped = &f.presenter.Layout().ChunkLayout(1, 0);
        f.ShowRows(Rows5);
        QCOMPARE(f.view.fullRepaints, 0);
        QVERIFY(f.view.repainted.isEmpty());
        QCOMPARE(f.view.told, QStringList());
        QCOMPARE(f.view.scrollsToStart, 0);
        QCOMPARE(f.presenter.Caret().Caret(), std::size_t{3});
        // Kept, shaped chunks and all.
        QCOMPARE(&f.presenter.Layout().ChunkLayout(1, 0), shaped);
    }

    // A view at the top left with the caret at the start repaints the rows
    // that differ and no others; screen readers hear of the one range.
    void newRowsInPlaceRepaintTheRowsThatDiffer()
    {
        Fixture f;
        f.ShowRows(Rows5);
        f.view.Forget();
        f.ShowRows(Rows6);
        QCOMPARE(f.view.fullRepaints, 0);
        for (int row = 0; row < 6; ++row)
            QCOMPARE(f.RepaintedRow(row), row == 1 || row == 5);
        // Row 1 from the chunk where it changed: here its first.
        QVERIFY(f.view.repainted.contains(QPoint(platform::MemoMargins::Left, f.RowTop(1) + 1)));
        QCOMPARE(f.view.told.size(), 1);
        QVERIFY(f.view.told[0].startsWith(QStringLiteral("update ")) ||
                f.view.told[0].startsWith(QStringLiteral("insert ")));
    }

    void newRowsElsewhereRepaintAllFromTheTop_data()
    {
        QTest::addColumn<int>("firstLine");
        QTest::addColumn<int>("scrollX");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("anchor");
        QTest::newRow("scrolled down") << 1 << 0 << 0 << 0;
        QTest::newRow("scrolled sideways") << 0 << 8 << 0 << 0;
        QTest::newRow("the caret away from the start") << 0 << 0 << 4 << 4;
        QTest::newRow("a selection") << 0 << 0 << 0 << 2;
    }

    void newRowsElsewhereRepaintAllFromTheTop()
    {
        QFETCH(int, firstLine);
        QFETCH(int, scrollX);
        QFETCH(int, caret);
        QFETCH(int, anchor);
        Fixture f;
        f.ShowRows(Rows5);
        f.presenter.SetSelection(anchor, caret);
        f.view.place = {firstLine, scrollX};
        f.view.Forget();
        f.ShowRows(Rows6);
        QCOMPARE(f.view.fullRepaints, 1);
        QCOMPARE(f.view.scrollsToStart, 1);
        QCOMPARE(f.presenter.Caret().Caret(), std::size_t{0});
        QVERIFY(!f.presenter.Caret().HasSelection());
    }

    // An append repaints from the chunk its first character is in; added
    // lines, everything below.
    void anAppendRepaintsWhereTheNewTextShows()
    {
        Fixture f;
        const std::string start(300, 'x');
        f.presenter.SetText(start);
        f.view.Forget();
        f.presenter.AppendText("  (1/2)");
        QCOMPARE(f.view.told, QStringList{QStringLiteral("insert 300 +7")});
        QCOMPARE(f.view.extentChanges, 1);
        const double chunkX = f.presenter.Layout().ChunkX(0, 300 / platform::MemoLayout::ChunkSize);
        const int x = static_cast<int>(f.view.place.ViewX(chunkX));
        QVERIFY(!f.view.repainted.contains(QPoint(x - 3, f.RowTop(0) + 1)));
        QVERIFY(f.view.repainted.contains(QPoint(x + 1, f.RowTop(0) + 1)) || x + 1 >= f.view.rect.width());
        QVERIFY(!f.RepaintedRow(1));

        f.view.Forget();
        f.presenter.AppendText("\nmore\nlines");
        QVERIFY(f.RepaintedRow(1));
        QVERIFY(f.RepaintedRow(2));
    }

    // Inside the bracket the model is rebuilt line by line; the layout read
    // at any point is that of the text as it is then.
    void theLayoutReadIsAlwaysTheTextsNow()
    {
        Fixture f;
        f.ShowRows(Rows5);
        f.presenter.BeginUpdate();
        f.presenter.Clear();
        f.presenter.AddLine(Rows6[0]);
        f.presenter.AddLine(Rows6[1]);
        QCOMPARE(f.presenter.Layout().LineCount(), 3);
        QCOMPARE(f.presenter.Layout().LineLength(1), Rows6[1].size());
        for (std::size_t k = 2; k < Rows6.size(); ++k)
            f.presenter.AddLine(Rows6[k]);
        f.presenter.EndUpdate();
        QCOMPARE(f.presenter.Layout().LineCount(), 7);
        QCOMPARE(f.presenter.Layout().LineLength(5), Rows6[5].size());
    }

    void theCaretIsShownAndTold()
    {
        Fixture f;
        f.ShowRows(Rows5);
        f.view.Forget();
        f.presenter.MoveCaret(9, false);
        QCOMPARE(f.view.caretChanges, 1);
        QCOMPARE(f.view.told, QStringList{QStringLiteral("caret 9")});
        f.view.Forget();
        f.presenter.MoveCaret(12, true);
        QCOMPARE(f.view.told, (QStringList{QStringLiteral("caret 12"), QStringLiteral("selection 9-12")}));
        f.view.Forget();
        f.presenter.SetSelection(0, 0);
        QCOMPARE(f.view.told, (QStringList{QStringLiteral("caret 0"), QStringLiteral("selection 0-0")}));
    }

    void aNewFontRelaysTheText()
    {
        Fixture f;
        f.ShowRows(Rows5);
        const double before = f.presenter.Layout().MaxWidth();
        QFont larger;
        larger.setPointSizeF(larger.pointSizeF() * 2);
        f.view.Forget();
        f.presenter.SetFont(larger);
        QCOMPARE(f.view.fullRepaints, 1);
        QCOMPARE(f.view.extentChanges, 1);
        QVERIFY(f.presenter.Layout().MaxWidth() > before * 1.5);
    }
};

ORDANEX_QTEST_MAIN(TestMemoPresenter)
#include "test_memo_presenter.moc"
