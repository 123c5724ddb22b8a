// SPDX-License-Identifier: MIT
// The input box's text without a widget: its steps between characters
// against a plain reading of the whole text, its edits and their undo.
#include "platform/edit/edit_text.h"

#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Texts as text in messages.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

using platform::EditChange;
using platform::EditText;

namespace {

// Every grapheme boundary of the whole text, read at once.
std::vector<int> Boundaries(const QString& text)
{
    std::vector<int> all;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        all.push_back(static_cast<int>(at));
    return all;
}

struct TextCase {
    const char* name;
    QString text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class CharacterSteps : public testing::TestWithParam<TextCase> {};

// The box reads a stretch of text around the caret; its steps land where a
// reading of the whole text puts the boundaries, also where a cluster
// straddles the end of a stretch.
TEST_P(CharacterSteps, LandOnTheWholeTextsBoundaries)
{
    const QString& text = GetParam().text;
    const EditText edit(text);
    const std::vector<int> all = Boundaries(text);
    for (std::size_t k = 0; k + 1 < all.size(); ++k) {
        ASSERT_EQ(edit.NextCharacter(all[k]), all[k + 1]) << "from " << all[k];
        ASSERT_EQ(edit.PreviousCharacter(all[k + 1]), all[k]) << "from " << all[k + 1];
    }
    EXPECT_EQ(edit.NextCharacter(edit.Length()), edit.Length());
    EXPECT_EQ(edit.PreviousCharacter(0), 0);
}

QString Repeated(const QString& piece, int times)
{
    QString all;
    for (int k = 0; k < times; ++k)
        all += piece;
    return all;
}

const QString Accent = QString(QChar(0x0301));
const QString Emoji = QString::fromUtf8("\xF0\x9F\x91\x8D");          // a surrogate pair
const QString Family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"); // joined by ZWJ
// A regional indicator: two of them make a flag, counted from the start of
// their run, so a stretch that starts inside a run pairs them wrongly.
const QString Indicator = QString::fromUtf8("\xF0\x9F\x87\xA9");

INSTANTIATE_TEST_SUITE_P(
    Texts, CharacterSteps,
    testing::Values(TextCase{"empty", QString()}, TextCase{"digits", QStringLiteral("100")},
                    TextCase{"accents", QStringLiteral("e") + Accent + QStringLiteral("a") + Accent + Accent},
                    TextCase{"surrogate_pairs", Emoji + QStringLiteral("5") + Emoji},
                    TextCase{"joined_emoji", Family + Family + QStringLiteral("7")},
                    // Clusters at every place around the ends of the
                    // stretches read (64, 128, 256 ... characters).
                    TextCase{"accents_across_stretches", Repeated(QStringLiteral("a") + Accent + Accent, 400)},
                    TextCase{"pairs_across_stretches", Repeated(QStringLiteral("1") + Emoji, 300)},
                    TextCase{"a_long_cluster", QStringLiteral("x") + Repeated(Accent, 300) + QStringLiteral("y")},
                    TextCase{"an_odd_run_of_flags", Repeated(Indicator, 33)},
                    TextCase{"flags_across_stretches", QStringLiteral("5") + Repeated(Indicator, 301) + QStringLiteral("7")}));

// A backspace takes one half of a flag and leaves the caret inside the
// flag the next halves now make: the step on goes where the whole text's
// pairing puts the boundary, not where a reading begun at the caret would.
TEST(CharacterSteps, FromInsideAFlagGoOnAsTheWholeTextPairs)
{
    const QString text = QStringLiteral("5") + Indicator + Indicator + Indicator + Indicator + QStringLiteral("7");
    for (int inside = 3; inside <= 7; inside += 4) {
        QTextBoundaryFinder whole(QTextBoundaryFinder::Grapheme, text);
        whole.setPosition(inside);
        EXPECT_EQ(EditText(text).NextCharacter(inside), whole.toNextBoundary()) << "from " << inside;
    }
}

struct WordCase {
    const char* name;
    QString text;
    int from;
    int next, previous;
    int wordStart, wordEnd; // around `from`
};

void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class WordSteps : public testing::TestWithParam<WordCase> {};

TEST_P(WordSteps, StopAtWordsAndSeparators)
{
    const WordCase& c = GetParam();
    const EditText edit(c.text);
    EXPECT_EQ(edit.NextWord(c.from), c.next);
    EXPECT_EQ(edit.PreviousWord(c.from), c.previous);
    int start = -1, end = -1;
    edit.WordAround(c.from, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(c.wordStart, c.wordEnd));
}

INSTANTIATE_TEST_SUITE_P(
    Words, WordSteps,
    testing::Values(WordCase{"in_a_number", QStringLiteral("12 34"), 1, 3, 0, 0, 2},
                    WordCase{"at_a_blank", QStringLiteral("12 34"), 2, 3, 0, 0, 2},
                    WordCase{"on_separators", QStringLiteral("(1/7)  $A"), 2, 3, 1, 2, 3},
                    WordCase{"a_run_of_separators", QStringLiteral("5)  $A"), 1, 4, 0, 1, 2},
                    WordCase{"at_the_end", QStringLiteral("100"), 3, 3, 0, 0, 3},
                    WordCase{"empty", QString(), 0, 0, 0, 0, 0}));

TEST(Edits, TypingIsUndoneInOneStepAndRedone)
{
    EditText edit(QStringLiteral("5"));
    edit.SelectAll();
    edit.Insert(QStringLiteral("1"));
    edit.Insert(QStringLiteral("0"));
    edit.Insert(QStringLiteral("0"));
    EXPECT_EQ(edit.Text(), QStringLiteral("100"));
    const EditChange undone = edit.Undo();
    EXPECT_EQ(edit.Text(), QStringLiteral("5"));
    EXPECT_EQ(undone.at, 0);
    EXPECT_EQ(undone.removed, QStringLiteral("100"));
    EXPECT_EQ(undone.inserted, QStringLiteral("5"));
    // The selection the typing replaced comes back.
    EXPECT_EQ(std::pair(edit.SelectionStart(), edit.SelectionEnd()), std::pair(0, 1));
    EXPECT_FALSE(edit.CanUndo());
    edit.Redo();
    EXPECT_EQ(edit.Text(), QStringLiteral("100"));
    EXPECT_EQ(edit.Caret(), 3);
}

TEST(Edits, AMoveEndsARunAndAnEditAfterUndoDropsTheRedo)
{
    EditText edit(QStringLiteral("12"));
    edit.Insert(QStringLiteral("3"));
    edit.MoveCaret(0, false);
    edit.Insert(QStringLiteral("0"));
    EXPECT_EQ(edit.Text(), QStringLiteral("0123"));
    edit.Undo();
    EXPECT_EQ(edit.Text(), QStringLiteral("123"));
    edit.Insert(QStringLiteral("9"));
    EXPECT_FALSE(edit.CanRedo());
    edit.Undo();
    edit.Undo();
    EXPECT_EQ(edit.Text(), QStringLiteral("12"));
}

TEST(Edits, BackspacesJoinAndTakeBackOneCodePoint)
{
    EditText edit(QStringLiteral("ab") + QStringLiteral("e") + Accent + Emoji);
    edit.Backspace(); // the pair as one
    EXPECT_EQ(edit.Text(), QStringLiteral("abe") + Accent);
    edit.Backspace(); // the accent alone
    EXPECT_EQ(edit.Text(), QStringLiteral("abe"));
    edit.MoveCaret(0, false);
    edit.Delete(edit.NextCharacter(edit.Caret()));
    edit.Delete(edit.NextCharacter(edit.Caret()));
    EXPECT_EQ(edit.Text(), QStringLiteral("e"));
    edit.Undo();
    EXPECT_EQ(edit.Text(), QStringLiteral("abe"));
    edit.Undo();
    EXPECT_EQ(edit.Text(), QStringLiteral("abe") + Accent + Emoji);
}

TEST(Edits, DeleteTakesAWholeCluster)
{
    EditText edit(QStringLiteral("e") + Accent + QStringLiteral("5"));
    edit.MoveCaret(0, false);
    edit.Delete(edit.NextCharacter(edit.Caret()));
    EXPECT_EQ(edit.Text(), QStringLiteral("5"));
}

TEST(Edits, KeepTheLimit)
{
    EditText edit(QStringLiteral("15"));
    edit.SetMaxLength(4);
    edit.MoveCaret(1, false);
    const EditChange change = edit.Insert(QStringLiteral("0000"));
    EXPECT_EQ(change.inserted, QStringLiteral("00"));
    EXPECT_EQ(edit.Text(), QStringLiteral("1005"));
    EXPECT_EQ(edit.Replace(0, 4, QStringLiteral("123456")).inserted, QStringLiteral("1234"));
    edit.SetMaxLength(2);
    EXPECT_EQ(edit.Text(), QStringLiteral("12"));
    EXPECT_EQ(edit.Caret(), 2);
}

TEST(Edits, OffsetsOutsideTheTextAreItsEnds)
{
    EditText edit(QStringLiteral("15"));
    edit.SetSelection(-7, 1 << 30);
    EXPECT_EQ(std::pair(edit.Anchor(), edit.Caret()), std::pair(0, 2));
    EXPECT_EQ(edit.Replace(1 << 30, -5, QStringLiteral("7")).removed, QStringLiteral("15"));
    EXPECT_EQ(edit.Text(), QStringLiteral("7"));
    EXPECT_EQ(edit.NextWord(1 << 30), 1);
    EXPECT_EQ(edit.PreviousCharacter(-3), 0);
}

TEST(Edits, NothingChangedIsNoStep)
{
    EditText edit(QStringLiteral("5"));
    edit.MoveCaret(0, false);
    const EditChange none = edit.Backspace();
    EXPECT_TRUE(none.removed.isEmpty() && none.inserted.isEmpty());
    EXPECT_FALSE(edit.CanUndo());
}

// The text's direction, kept up to date edit by edit, against the same
// text read afresh: seeded random edits of pieces that need the
// bidirectional algorithm or not, halves of surrogate pairs split and
// joined at the edits' edges, undone and redone.
TEST(Direction, KeptAsATextReadAfreshReadsIt)
{
    const QString pieces[] = {QStringLiteral("12 "), QStringLiteral("ab"), QStringLiteral("\u05e9\u05dc\u05d5\u05dd"),
                              QStringLiteral("\u0661\u0662"), QStringLiteral("\u202b"), QStringLiteral("\u2067x\u2069"),
                              QStringLiteral("\U00010800"), QStringLiteral("\U0001F44D"), QString(QChar(0xD802)),
                              QString(QChar(0xDC00)), QString()};
    QRandomGenerator random(20270103);
    for (int run = 0; run < 200; ++run) {
        EditText edit(pieces[random.bounded(int(std::size(pieces)))]);
        for (int step = 0; step < 30; ++step) {
            const int length = edit.Length();
            const int choice = random.bounded(10);
            if (choice == 0) {
                edit.Undo();
            } else if (choice == 1) {
                edit.Redo();
            } else {
                const int from = random.bounded(length + 1);
                edit.Replace(from, from + random.bounded(std::min(4, length - from) + 1),
                             pieces[random.bounded(int(std::size(pieces)))]);
            }
            const EditText afresh(edit.Text());
            ASSERT_EQ(edit.NeedsBidi(), afresh.NeedsBidi()) << "run " << run << ", step " << step;
            ASSERT_EQ(edit.RightToLeft(), edit.Text().isRightToLeft()) << "run " << run << ", step " << step;
        }
    }
}

} // namespace
