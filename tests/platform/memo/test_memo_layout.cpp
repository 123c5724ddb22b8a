// SPDX-License-Identifier: MIT
// Column to x and back as the memo works them out piece by piece, against
// one layout of the whole line measured independently with Qt's own text
// layout, across the seams between pieces, for the fonts the window uses.
// ctest runs it at scale 1 and 2.
#include "platform/memo/line_layout_index.h"
#include "platform/memo/memo_layout.h"
#include "tests/qt_test_main.h"

#include <QFont>
#include <QTextLayout>
#include <QtTest>

#include <cmath>
#include <memory>
#include <string>

using platform::MemoLayout;

namespace {

// A magnitude line of 45 fractions: it crosses the seams at 128 and 256.
std::string MagnitudeLine()
{
    std::string line;
    for (int d = 55; d < 100; ++d)
        line += "  (" + std::to_string(d % 7 + 1) + "/" + std::to_string(d) + ")";
    return line;
}

// The whole line laid out at once, the way any Qt text widget would, in the
// memo's font without kerning.
std::unique_ptr<QTextLayout> WholeLine(const std::string& line, QFont font)
{
    font.setKerning(false);
    auto layout = std::make_unique<QTextLayout>(QString::fromStdString(line), font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine().setLineWidth(1e6);
    layout->endLayout();
    return layout;
}

} // namespace

class TestMemoLayout : public QObject {
    Q_OBJECT

private slots:
    void columnsAndXAgreeWithTheWholeLine_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("Carlito") << "Carlito";
        QTest::newRow("DejaVu Sans") << "DejaVu Sans";
    }

    void columnsAndXAgreeWithTheWholeLine()
    {
        QFETCH(QString, family);
        QFont font(family);
        font.setPixelSize(11);
        const std::string line = MagnitudeLine();
        QVERIFY(line.size() > 2 * platform::LineLayoutIndex::ChunkSize);
        // Two lines: the second is the one measured, after a short first.
        const std::string text = "(0/1)   \n" + line;
        MemoLayout layout(font);
        layout.Rebuild(text);
        QCOMPARE(layout.LineCount(), 2);
        QCOMPARE(layout.LineStart(1), std::size_t{9});

        const auto whole = WholeLine(line, font);
        const QTextLine measured = whole->lineAt(0);
        for (std::size_t column = 0; column <= line.size(); ++column) {
            const double expected = measured.cursorToX(static_cast<int>(column));
            const double actual = layout.XOfColumn(1, column);
            QVERIFY2(std::abs(actual - expected) <= 0.5,
                     qPrintable(QString("column %1: x %2, whole line %3")
                                    .arg(column).arg(actual).arg(expected)));
            if (column == line.size())
                break;
            // A quarter into a character is that character's column; three
            // quarters in, the next one.
            const double next = measured.cursorToX(static_cast<int>(column + 1));
            QCOMPARE(layout.ColumnAtX(1, expected + (next - expected) / 4), column);
            QCOMPARE(layout.ColumnAtX(1, next - (next - expected) / 4), column + 1);
        }
        // Beyond either end of the line.
        QCOMPARE(layout.ColumnAtX(1, -40), std::size_t{0});
        QCOMPARE(layout.ColumnAtX(1, measured.naturalTextWidth() + 40), line.size());
        QVERIFY(std::abs(layout.MaxWidth() - measured.naturalTextWidth()) <= 0.5);
    }

    // A chunk is shaped once and kept while its characters stay the same:
    // a new copy of the same text keeps every chunk, a text changed in one
    // chunk keeps the others, and each chunk shows its own characters, in
    // the font the text is laid out in, also when a text comes back whose
    // chunks a text between dropped.
    void shapedChunksAreKeptWhileTheirCharactersStay()
    {
        QFont font(QStringLiteral("Carlito"));
        font.setPixelSize(11);
        constexpr std::size_t Chunk = MemoLayout::ChunkSize;
        const std::string text = "(0/1)   \n" + MagnitudeLine() + "\n(2/3)   (2/5)   \n\n";
        MemoLayout layout(font);
        int pixelSize = font.pixelSize();
        const auto shapeAll = [&](const std::string& shown) {
            for (int line = 0; line < layout.LineCount(); ++line)
                for (std::size_t chunk = 0; chunk * Chunk <= layout.LineLength(line); ++chunk) {
                    const std::string characters =
                        shown.substr(layout.LineStart(line) + chunk * Chunk,
                                     std::min(Chunk, layout.LineLength(line) - chunk * Chunk));
                    const QTextLayout& shaped = layout.ChunkLayout(line, chunk);
                    if (shaped.text() != QString::fromStdString(characters) || shaped.font().pixelSize() != pixelSize)
                        return false;
                }
            return true;
        };
        layout.Rebuild(text);
        QVERIFY(shapeAll(text));
        const std::size_t all = layout.ShapedChunks();
        QCOMPARE(all, std::size_t{7}); // one, three, one, one and the empty last line's

        const std::string copy = text;
        layout.Rebuild(copy);
        QCOMPARE(layout.ShapedChunks(), all);
        QVERIFY(shapeAll(copy));

        // One character of the long line's second chunk.
        std::string changed = copy;
        changed[layout.LineStart(1) + Chunk + 5] = 'x';
        layout.Rebuild(changed);
        QCOMPARE(layout.ShapedChunks(), all - 1);
        QVERIFY(shapeAll(changed));

        // A row made longer: only its chunk is shaped again.
        std::string longer = changed;
        longer.insert(longer.find("(2/5)") + 5, " (2/7)");
        layout.Rebuild(longer);
        QCOMPARE(layout.ShapedChunks(), all - 1);
        QVERIFY(shapeAll(longer));

        // The first text again, then the changed one in a new font.
        layout.Rebuild(text);
        QVERIFY(shapeAll(text));
        QFont large = font;
        large.setPixelSize(22);
        layout.SetFont(large);
        pixelSize = 22;
        layout.Rebuild(changed);
        QVERIFY(shapeAll(changed));
    }

    void aNewFontMovesEveryColumn()
    {
        const std::string text = MagnitudeLine();
        QFont small(QStringLiteral("Carlito"));
        small.setPixelSize(11);
        QFont large = small;
        large.setPixelSize(22);
        MemoLayout layout(small);
        layout.Rebuild(text);
        const double before = layout.XOfColumn(0, 200);
        layout.SetFont(large);
        layout.Rebuild(text);
        const double expected = WholeLine(text, large)->lineAt(0).cursorToX(200);
        QVERIFY(std::abs(layout.XOfColumn(0, 200) - expected) <= 0.5);
        QVERIFY(layout.XOfColumn(0, 200) > 1.5 * before);
    }
};

ORDANEX_QTEST_MAIN(TestMemoLayout)
#include "test_memo_layout.moc"
