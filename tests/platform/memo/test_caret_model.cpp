// SPDX-License-Identifier: MIT
// Where every key takes the caret and the anchor, from several places on
// lines of different lengths, against offsets worked out by hand.
#include "platform/memo/caret_model.h"
#include "platform/memo/memo_layout.h"
#include "tests/qt_test_main.h"

#include <QFont>
#include <QKeyEvent>
#include <QtTest>

#include <string>

using platform::CaretModel;
using platform::MemoLayout;

Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Three rows as Memo1 holds them: lengths 8, 24 and 0, then an empty last
// line. Offsets: row 0 is 0-7 and its break 8; row 1 is 9-32 and its break
// 33; row 2 is empty with its break at 34; the last line starts at 35.
const std::string Rows = "(0/1)   \n(1/1)   (1/2)   (1/3)   \n\n";
// The magnitude line: words at 2-6, 9-13 and 16-20.
const std::string Line = "  (1/3)  (1/2)  (2/3)";
// Lines of one letter, so that the same column has the same x on each.
const std::string Letters = "xxxxxx\nxxx\nxxxxxxxxx\nx";

const std::string& TextNamed(const QString& name)
{
    return name == "rows" ? Rows : name == "line" ? Line : Letters;
}

} // namespace

class TestCaretModel : public QObject {
    Q_OBJECT

private slots:
    void key_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("expectedAnchor");
        QTest::addColumn<int>("expectedCaret");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

        // Characters.
        QTest::newRow("Right") << "rows" << 3 << 3 << int(Qt::Key_Right) << none << 4 << 4;
        QTest::newRow("Right over a line break") << "rows" << 8 << 8 << int(Qt::Key_Right) << none << 9 << 9;
        QTest::newRow("Right at the end") << "rows" << 35 << 35 << int(Qt::Key_Right) << none << 35 << 35;
        QTest::newRow("Left") << "rows" << 3 << 3 << int(Qt::Key_Left) << none << 2 << 2;
        QTest::newRow("Left at the start") << "rows" << 0 << 0 << int(Qt::Key_Left) << none << 0 << 0;
        // An arrow without Shift ends a selection at its side, as a text
        // view's does.
        QTest::newRow("Left ends a selection at its start") << "rows" << 1 << 6 << int(Qt::Key_Left) << none << 1 << 1;
        QTest::newRow("Right ends a selection at its end") << "rows" << 6 << 1 << int(Qt::Key_Right) << none << 6 << 6;
        QTest::newRow("Shift+Right") << "rows" << 3 << 3 << int(Qt::Key_Right) << shift << 3 << 4;
        QTest::newRow("Shift+Left shrinks") << "rows" << 2 << 6 << int(Qt::Key_Left) << shift << 2 << 5;
        // Words.
        QTest::newRow("Ctrl+Right from blanks") << "line" << 0 << 0 << int(Qt::Key_Right) << ctrl << 2 << 2;
        QTest::newRow("Ctrl+Right from a word start") << "line" << 2 << 2 << int(Qt::Key_Right) << ctrl << 9 << 9;
        QTest::newRow("Ctrl+Right inside a word") << "line" << 4 << 4 << int(Qt::Key_Right) << ctrl << 9 << 9;
        QTest::newRow("Ctrl+Right from the last word") << "line" << 17 << 17 << int(Qt::Key_Right) << ctrl << 21 << 21;
        QTest::newRow("Ctrl+Right over a line break") << "rows" << 3 << 3 << int(Qt::Key_Right) << ctrl << 9 << 9;
        QTest::newRow("Ctrl+Left inside a word") << "line" << 11 << 11 << int(Qt::Key_Left) << ctrl << 9 << 9;
        QTest::newRow("Ctrl+Left from a word start") << "line" << 9 << 9 << int(Qt::Key_Left) << ctrl << 2 << 2;
        QTest::newRow("Ctrl+Left from blanks") << "line" << 8 << 8 << int(Qt::Key_Left) << ctrl << 2 << 2;
        QTest::newRow("Ctrl+Left from the end") << "line" << 21 << 21 << int(Qt::Key_Left) << ctrl << 16 << 16;
        QTest::newRow("Ctrl+Left to the start") << "line" << 2 << 2 << int(Qt::Key_Left) << ctrl << 0 << 0;
        QTest::newRow("Ctrl+Shift+Right") << "line" << 2 << 2 << int(Qt::Key_Right) << ctrlShift << 2 << 9;
        QTest::newRow("Ctrl+Shift+Left") << "line" << 14 << 14 << int(Qt::Key_Left) << ctrlShift << 14 << 9;
        // Lines.
        QTest::newRow("Home") << "rows" << 20 << 20 << int(Qt::Key_Home) << none << 9 << 9;
        QTest::newRow("End") << "rows" << 12 << 12 << int(Qt::Key_End) << none << 33 << 33;
        QTest::newRow("End on an empty line") << "rows" << 34 << 34 << int(Qt::Key_End) << none << 34 << 34;
        QTest::newRow("Shift+Home") << "rows" << 20 << 20 << int(Qt::Key_Home) << shift << 20 << 9;
        QTest::newRow("Shift+End") << "rows" << 12 << 12 << int(Qt::Key_End) << shift << 12 << 33;
        // The document.
        QTest::newRow("Ctrl+Home") << "rows" << 20 << 20 << int(Qt::Key_Home) << ctrl << 0 << 0;
        QTest::newRow("Ctrl+End") << "rows" << 3 << 3 << int(Qt::Key_End) << ctrl << 35 << 35;
        QTest::newRow("Ctrl+Shift+Home") << "rows" << 20 << 20 << int(Qt::Key_Home) << ctrlShift << 20 << 0;
        QTest::newRow("Ctrl+Shift+End") << "rows" << 3 << 3 << int(Qt::Key_End) << ctrlShift << 3 << 35;
        // Up and down keep to the column's x; past the first or last line
        // they go to its start or end.
        QTest::newRow("Down to a longer line") << "letters" << 2 << 2 << int(Qt::Key_Down) << none << 9 << 9;
        QTest::newRow("Down to a shorter line") << "letters" << 5 << 5 << int(Qt::Key_Down) << none << 10 << 10;
        QTest::newRow("Up") << "letters" << 13 << 13 << int(Qt::Key_Up) << none << 9 << 9;
        // Past the first or last line the caret stays, and the selection
        // with it; with Shift it selects to the line's start or end.
        QTest::newRow("Up on the first line") << "letters" << 4 << 4 << int(Qt::Key_Up) << none << 4 << 4;
        QTest::newRow("Down on the last line") << "letters" << 21 << 21 << int(Qt::Key_Down) << none << 21 << 21;
        QTest::newRow("Down on the last line keeps a selection") << "letters" << 17 << 21 << int(Qt::Key_Down) << none << 17 << 21;
        QTest::newRow("Shift+Up on the first line") << "letters" << 4 << 4 << int(Qt::Key_Up) << shift << 4 << 0;
        QTest::newRow("Shift+Down on the last line") << "letters" << 21 << 21 << int(Qt::Key_Down) << shift << 21 << 22;
        QTest::newRow("Shift+Down") << "letters" << 1 << 1 << int(Qt::Key_Down) << shift << 1 << 8;
        QTest::newRow("Shift+Up") << "letters" << 13 << 13 << int(Qt::Key_Up) << shift << 13 << 9;
        // Pages, of three lines here.
        QTest::newRow("Page Down") << "letters" << 1 << 1 << int(Qt::Key_PageDown) << none << 22 << 22;
        QTest::newRow("Page Down from the second line") << "letters" << 8 << 8 << int(Qt::Key_PageDown) << none << 22 << 22;
        QTest::newRow("Page Up") << "letters" << 21 << 21 << int(Qt::Key_PageUp) << none << 0 << 0;
        QTest::newRow("Page Up from the third line") << "letters" << 13 << 13 << int(Qt::Key_PageUp) << none << 2 << 2;
        QTest::newRow("Shift+Page Down") << "letters" << 1 << 1 << int(Qt::Key_PageDown) << shift << 1 << 22;
        // Everything.
        QTest::newRow("Ctrl+A") << "rows" << 5 << 5 << int(Qt::Key_A) << ctrl << 0 << 35;
    }

    void key()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, expectedAnchor);
        QFETCH(int, expectedCaret);
        const std::string& content = TextNamed(text);
        MemoLayout layout(QFont(QStringLiteral("Carlito"), 11));
        layout.Rebuild(content);
        CaretModel model;
        model.Select(anchor, caret, content.size());
        const QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QVERIFY(model.ApplyKey(press, content, layout, 3));
        QCOMPARE(int(model.Anchor()), expectedAnchor);
        QCOMPARE(int(model.Caret()), expectedCaret);
    }

    void upAndDownRememberTheColumnAcrossAShortLine()
    {
        MemoLayout layout(QFont(QStringLiteral("Carlito"), 11));
        layout.Rebuild(Letters);
        CaretModel model;
        model.Select(5, 5, Letters.size());
        const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QVERIFY(model.ApplyKey(down, Letters, layout, 3));
        QCOMPARE(int(model.Caret()), 10); // the end of "xxx"
        QVERIFY(model.ApplyKey(down, Letters, layout, 3));
        QCOMPARE(int(model.Caret()), 16); // column 5 again, not 3
        // Any other move forgets the column.
        const QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QVERIFY(model.ApplyKey(left, Letters, layout, 3));
        const QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QVERIFY(model.ApplyKey(up, Letters, layout, 3));
        QCOMPARE(int(model.Caret()), 10);
    }

    void otherKeysAreNotTheModels_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("a letter") << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier);
    }

    void otherKeysAreNotTheModels()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        MemoLayout layout(QFont(QStringLiteral("Carlito"), 11));
        layout.Rebuild(Rows);
        CaretModel model;
        model.Select(2, 5, Rows.size());
        QVERIFY(!model.ApplyKey(QKeyEvent(QEvent::KeyPress, key, modifiers), Rows, layout, 3));
        QCOMPARE(int(model.Anchor()), 2);
        QCOMPARE(int(model.Caret()), 5);
    }

    void aDoubleClickTakesTheWordUnderIt_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("inside a word") << 11 << 9 << 14;
        QTest::newRow("on its first character") << 9 << 9 << 14;
        QTest::newRow("just after it") << 14 << 9 << 14;
        QTest::newRow("between blanks") << 1 << 1 << 1;
        QTest::newRow("at the end") << 21 << 16 << 21;
    }

    void aDoubleClickTakesTheWordUnderIt()
    {
        QFETCH(int, at);
        QFETCH(int, start);
        QFETCH(int, end);
        const platform::TextSpan word = CaretModel::WordAround(Line, at);
        QCOMPARE(int(word.start), start);
        QCOMPARE(int(word.end), end);
    }
};

ORDANEX_QTEST_MAIN(TestCaretModel)
#include "test_caret_model.moc"
