// SPDX-License-Identifier: MIT
// What the input box shows of its text, without a widget, against Qt's own
// layout of the whole text: wherever the caret is put in a seeded random
// text (short or past the length at which the view starts a stretch of its
// own), every character the view places must stand where a layout of the
// whole line, scrolled as far, puts it; a point must find the position the
// whole layout finds; the caret must be in view; and the scrolling must
// follow a line edit's rule at both ends of the text.
#include "platform/edit/edit_text.h"
#include "platform/edit/edit_view.h"

#include <QFontDatabase>
#include <QRandomGenerator>
#include <QTextLayout>
#include <QtTest>

#include <cmath>
#include <memory>

using platform::EditText;
using platform::EditView;

namespace {

// Pieces of text a box is given: digits, words, blanks, a tab, a letter
// with a combining accent, an emoji (a pair of surrogates) and a flag (two).
// A text long enough for the view to start a stretch of its own inside it
// is of the first kinds only, for there a whole layout is no oracle: Qt
// shapes a layout's text in runs of at most 4,096 characters, so a cluster
// across a multiple of 4,096 is shaped in halves; and tab stops count from
// where a layout starts, so a tab past the stretch's start is as wide as
// the stretch makes it (a known difference from laying out the whole text,
// which is what the view avoids).
QString RandomText(QRandomGenerator& random, int length)
{
    const bool plain = length > 4096;
    static const QStringList pieces = {
        QStringLiteral("0"),          QStringLiteral("7"),     QStringLiteral("12"),
        QStringLiteral(" "),          QStringLiteral("  "),    QStringLiteral("abc"),
        QStringLiteral("\t"),         QStringLiteral("W"),     QString::fromUtf8("e\u0301"),
        QString::fromUtf8("\U0001F600"), QString::fromUtf8("\U0001F1E9\U0001F1EA"), QStringLiteral("-"),
    };
    QString text;
    while (text.size() < length) {
        const QString& piece = pieces.at(random.bounded(pieces.size()));
        if (!plain || (piece.size() == 1 && piece != QLatin1String("\t")) || piece == QLatin1String("abc"))
            text += piece;
    }
    return text;
}

std::unique_ptr<QTextLayout> LayOutWhole(const QString& text, const QFont& font)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option = layout->textOption();
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

} // namespace

class TestEditView : public QObject {
    Q_OBJECT

private slots:
    void placesTheTextAsAWholeLayoutDoes_data();
    void placesTheTextAsAWholeLayoutDoes();
};

void TestEditView::placesTheTextAsAWholeLayoutDoes_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("room");
    QTest::newRow("a few digits, all in view") << 1u << 8 << 300;
    QTest::newRow("a line wider than the box") << 2u << 120 << 150;
    QTest::newRow("a narrow box") << 3u << 60 << 24;
    QTest::newRow("past the far caret, stretches of its own") << 4u << 12000 << 200;
    QTest::newRow("a long line in a wide box") << 5u << 9000 << 600;
}

void TestEditView::placesTheTextAsAWholeLayoutDoes()
{
    QFETCH(quint32, seed);
    QFETCH(int, length);
    QFETCH(int, room);
    QRandomGenerator random(seed);
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    EditText text(RandomText(random, length));
    EditView view(text, [room] { return room; });
    view.SetFont(font);
    view.Relayout();
    const auto whole = LayOutWhole(text.Text(), font);
    const QTextLine line = whole->lineAt(0);
    const double wholeWidth = line.naturalTextWidth();

    for (int step = 0; step < 60; ++step) {
        // The caret put anywhere, or a character on from where it was, as
        // keys move it.
        const int to = random.bounded(3) == 0 ? text.NextCharacter(text.Caret())
                                              : text.PreviousCharacter(static_cast<int>(random.bounded(text.Length() + 1)) + 1);
        text.MoveCaret(std::min(to, text.Length()), false);
        view.KeepCaretShown();
        view.ScrollIfDue();
        const QString where = QStringLiteral("step %1, caret %2, first shown %3, scrolled by %4")
                                  .arg(step).arg(text.Caret()).arg(view.FirstShown()).arg(view.ScrolledBy());

        // Where the view's left edge falls on the whole line.
        const double origin = line.cursorToX(view.FirstShown()) + view.ScrolledBy();
        const double caretX = line.cursorToX(text.Caret()) - origin;
        QVERIFY2(caretX >= -1 && caretX <= room + 1, qPrintable(where));
        if (wholeWidth + 1 <= room) {
            QVERIFY2(view.FirstShown() == 0 && view.ScrolledBy() == 0, qPrintable(where));
        } else if (view.InView().end == text.Length()) {
            // No room left empty after the text's end.
            QVERIFY2(wholeWidth - origin >= room - 2, qPrintable(where));
        }

        // Every character from a little before the view to a little past
        // it, and some just outside the stretch laid out, which a screen
        // reader may ask the box of (only long texts have those, and they
        // are of plain characters).
        QList<int> offsets;
        const int from = std::max(0, line.xToCursor(origin - room / 2.0));
        const int upTo = std::min(text.Length(), line.xToCursor(origin + 1.5 * room) + 1);
        for (int offset = from; offset < upTo; offset = whole->nextCursorPosition(offset))
            offsets.append(offset);
        const EditView::Shown& shown = view.InView();
        for (int offset = std::max(0, shown.start - 300); offset < shown.start; offset += 29)
            offsets.append(offset);
        for (int offset = shown.end; offset < std::min(text.Length(), shown.end + 300); offset += 29)
            offsets.append(offset);
        for (const int offset : offsets) {
            const std::optional<EditView::Span> span = view.CharacterSpan(offset);
            QVERIFY2(span, qPrintable(where + QStringLiteral(": offset %1 has no box").arg(offset)));
            const double x = line.cursorToX(offset);
            const double next = line.cursorToX(whole->nextCursorPosition(offset));
            QVERIFY2(std::abs(span->left - (std::min(x, next) - origin)) <= 1 &&
                         std::abs(span->width - std::abs(next - x)) <= 1,
                     qPrintable(where + QStringLiteral(": offset %1 at %2 wide %3, the whole layout %4 wide %5")
                                            .arg(offset).arg(span->left).arg(span->width)
                                            .arg(std::min(x, next) - origin).arg(std::abs(next - x))));
        }
        // A point in view finds what the whole layout finds there.
        for (int k = 0; k < 8; ++k) {
            const double x = random.bounded(room);
            QCOMPARE(view.PositionAt(x), line.xToCursor(x + origin, QTextLine::CursorBetweenCharacters));
        }
        QVERIFY(!view.CharacterSpan(-1));
        QVERIFY(!view.CharacterSpan(text.Length()));
    }
}

QTEST_MAIN(TestEditView)
#include "test_edit_view.moc"
