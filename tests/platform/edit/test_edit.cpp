// SPDX-License-Identifier: MIT
// The input box against Qt's own line edit, the plain one: given the same
// text, size, selection, focus and state, the same pixels; given the same
// keys and clicks, the same text, caret and selection. And with a text of
// 16 MiB, the pixels of a line edit that holds only the characters in view.
#include "tests/qt_test_main.h"
#include "platform/edit/edit.h"
#include "tests/platform/edit/edit_pair.h"
#include "tests/support/menu_entries.h"

#include <QApplication>
#include <QClipboard>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <QTextCharFormat>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <array>
#include <memory>

using platform::TEdit;

namespace {

using platform::test::FirstDifference;
using platform::test::Pair;
using platform::test::Shot;

// A long text of the kind a user pastes from the magnitude line.
QString LongLine(qsizetype length)
{
    const QString piece = QStringLiteral("  (12/97)");
    QString text;
    text.reserve(length);
    while (text.size() + piece.size() <= length)
        text += piece;
    return text;
}

} // namespace

class TestEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A steady caret, so that both show it when they are grabbed.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }

    void looksAsALineEditDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("selectFrom");
        QTest::addColumn<int>("selectLength");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("state");
        const QSize form(49, 21), wide(200, 26);
        QTest::newRow("the start text") << "5" << form << 0 << 0 << false << "";
        QTest::newRow("empty") << "" << form << 0 << 0 << false << "";
        QTest::newRow("focused, caret at the end") << "100" << form << 3 << 0 << true << "";
        QTest::newRow("focused, caret at the start") << "100" << form << 0 << 0 << true << "";
        QTest::newRow("all selected, focused") << "100" << form << 0 << 3 << true << "";
        QTest::newRow("part selected backwards") << "12345" << wide << 4 << -3 << true << "";
        QTest::newRow("selected, not focused") << "abc" << wide << 1 << 1 << false << "";
        QTest::newRow("disabled, as behind a message") << "xyz" << form << 0 << 0 << false << "disabled";
        QTest::newRow("read-only, focused") << "42" << wide << 1 << 0 << true << "read-only";
        QTest::newRow("letters and blanks") << " 7 x" << wide << 2 << 0 << true << "";
        QTest::newRow("accents and a pair") << QStringLiteral("e\u0301\U0001F44D5") << wide << 0 << 0 << false << "";
        // Text that runs right to left stands at the right edge, mixed text
        // in the order of the direction its first letter gives.
        const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd");
        QTest::newRow("right to left") << hebrew << form << 4 << 0 << true << "";
        QTest::newRow("right to left, part selected") << hebrew << wide << 1 << 2 << true << "";
        QTest::newRow("mixed, right to left first") << QStringLiteral("12 %1 34").arg(hebrew) << wide << 0 << 0 << true << "";
        QTest::newRow("mixed, left to right first") << QStringLiteral("ab %1 34 cd").arg(hebrew) << wide << 5 << 3 << true << "";
        QTest::newRow("right to left, wider than the box")
            << QStringLiteral("\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645 ").repeated(8) << wide << 0 << 0 << true << "";
    }

    void looksAsALineEditDoes()
    {
        QFETCH(QString, text);
        QFETCH(QSize, size);
        QFETCH(int, selectFrom);
        QFETCH(int, selectLength);
        QFETCH(bool, focused);
        QFETCH(QString, state);
        Pair pair(text, size);
        QVERIFY(pair.Exposed());
        pair.plain->setEnabled(state != u"disabled");
        pair.box->setEnabled(state != u"disabled");
        pair.plain->setReadOnly(state == u"read-only");
        pair.box->setReadOnly(state == u"read-only");
        // A focused widget is given its selection as it holds the focus
        // (Qt 6.8's line edit drops one made while its window was not
        // active, as its window becomes active); one without the focus has
        // it from before, when the focus went elsewhere.
        if (!focused) {
            pair.plain->setSelection(selectFrom, selectLength);
            pair.box->setSelection(selectFrom, selectLength);
        }
        QVERIFY(Pair::Focus(focused ? pair.plain : pair.plainOther));
        if (focused)
            pair.plain->setSelection(selectFrom, selectLength);
        const QImage plain = Shot(pair.plain);
        QVERIFY(Pair::Focus(focused ? static_cast<QWidget*>(pair.box) : pair.boxOther));
        if (focused)
            pair.box->setSelection(selectFrom, selectLength);
        COMPARE_PIXELS(Shot(pair.box), plain);
    }

    void takesKeysAsALineEditDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QList<QKeyCombination>>("keys");
        using K = QKeyCombination;
        const auto ctrl = Qt::ControlModifier;
        const auto shift = Qt::ShiftModifier;
        QTest::newRow("select all and type") << "5" << 1 << QList<K>{K(ctrl, Qt::Key_A), K(Qt::Key_1), K(Qt::Key_0)};
        QTest::newRow("backspace and delete") << "12345" << 2
                                              << QList<K>{K(Qt::Key_Backspace), K(Qt::Key_Delete), K(Qt::Key_9)};
        QTest::newRow("backspace takes back an accent") << QStringLiteral("e\u0301x") << 2
                                                        << QList<K>{K(Qt::Key_Backspace)};
        QTest::newRow("delete takes the whole cluster") << QStringLiteral("e\u0301x") << 0
                                                        << QList<K>{K(Qt::Key_Delete)};
        QTest::newRow("a pair of surrogates is one step")
            << QStringLiteral("1\U0001F44D2") << 0 << QList<K>{K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Backspace)};
        QTest::newRow("words forwards") << "(1/7)  $A 100" << 0
                                        << QList<K>{K(ctrl, Qt::Key_Right), K(ctrl, Qt::Key_Right),
                                                    K(ctrl, Qt::Key_Right), K(ctrl | shift, Qt::Key_Right)};
        QTest::newRow("words backwards") << "(1/7)  $A 100" << 13
                                         << QList<K>{K(ctrl, Qt::Key_Left), K(ctrl, Qt::Key_Left),
                                                     K(ctrl | shift, Qt::Key_Left)};
        QTest::newRow("delete words") << "12 34 56" << 4
                                      << QList<K>{K(ctrl, Qt::Key_Backspace), K(ctrl, Qt::Key_Delete)};
        // (Which of them takes more than the selection is the Qt's own.)
        QTest::newRow("delete a word before a selection") << "12345 678 90" << 12
                                                          << QList<K>{K(shift, Qt::Key_Left), K(shift, Qt::Key_Left),
                                                                      K(ctrl, Qt::Key_Backspace)};
        QTest::newRow("delete a word after a selection") << "12345 678 90" << 7
                                                         << QList<K>{K(shift, Qt::Key_Left), K(ctrl, Qt::Key_Delete)};
        QTest::newRow("select to the ends") << "100" << 1 << QList<K>{K(shift, Qt::Key_End), K(shift, Qt::Key_Home)};
        QTest::newRow("an arrow ends a selection at its side") << "12345" << 1
                                                               << QList<K>{K(shift, Qt::Key_Right), K(shift, Qt::Key_Right),
                                                                           K(Qt::Key_Left)};
        QTest::newRow("home and end") << "100" << 1 << QList<K>{K(Qt::Key_End), K(Qt::Key_4), K(Qt::Key_Home), K(Qt::Key_5)};
        QTest::newRow("undo typing") << "5" << 1 << QList<K>{K(Qt::Key_1), K(Qt::Key_2), K(ctrl, Qt::Key_Z)};
        QTest::newRow("undo typing over a selection") << "5" << 1
                                                      << QList<K>{K(ctrl, Qt::Key_A), K(Qt::Key_1), K(Qt::Key_2),
                                                                  K(ctrl, Qt::Key_Z)};
        QTest::newRow("undo backspaces") << "12345" << 5
                                         << QList<K>{K(Qt::Key_Backspace), K(Qt::Key_Backspace), K(ctrl, Qt::Key_Z)};
        QTest::newRow("undo and redo") << "5" << 0
                                       << QList<K>{K(Qt::Key_7), K(ctrl, Qt::Key_Z), K(ctrl | shift, Qt::Key_Z)};
        QTest::newRow("enter and escape change nothing") << "5" << 1 << QList<K>{K(Qt::Key_Return), K(Qt::Key_Escape)};
        // Right to left, the arrows step back through the text and the words
        // likewise; Home and End go to its start and end.
        const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd");
        QTest::newRow("right to left: Home, Right, Backspace") << hebrew << 4
                                                                << QList<K>{K(Qt::Key_Home), K(Qt::Key_Right), K(Qt::Key_Backspace)};
        QTest::newRow("right to left: Left and selections") << hebrew << 0
                                                             << QList<K>{K(Qt::Key_Left), K(shift, Qt::Key_Left), K(shift, Qt::Key_Left),
                                                                         K(Qt::Key_Right), K(shift, Qt::Key_Right)};
        QTest::newRow("mixed, right to left first: words") << QStringLiteral("12 %1 34").arg(hebrew) << 10
                                                           << QList<K>{K(ctrl, Qt::Key_Right), K(ctrl | shift, Qt::Key_Right),
                                                                       K(ctrl, Qt::Key_Left), K(Qt::Key_Right)};
        QTest::newRow("mixed, left to right first") << QStringLiteral("ab %1 cd").arg(hebrew) << 0
                                                    << QList<K>{K(ctrl, Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Right),
                                                                K(shift, Qt::Key_End), K(Qt::Key_Left)};
        // Typed into a text right to left that then no longer fits, and
        // its tab grown by more than what was typed: the view as a line
        // edit's settles after its next paint.
        for (int letters = 6; letters <= 12; ++letters)
            QTest::addRow("right to left, a tab grown past the room, %d letters", letters)
                << QStringLiteral("\u05d0%1\tbbbbbbb").arg(QString(letters, QChar(0x05dc))) << 1
                << QList<K>{K(Qt::Key_1), K(Qt::Key_2), K(Qt::Key_3)};
        QTest::newRow("cut and paste") << "123" << 0
                                       << QList<K>{K(shift, Qt::Key_Right), K(ctrl, Qt::Key_X), K(Qt::Key_End),
                                                   K(ctrl, Qt::Key_V)};
        // (Each starts with nothing on the clipboard.)
        QTest::newRow("paste nothing over a selection") << "123" << 0
                                                        << QList<K>{K(shift, Qt::Key_Right), K(ctrl, Qt::Key_V)};
    }

    void takesKeysAsALineEditDoes()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QList<QKeyCombination>, keys);
        Pair pair(text, QSize(200, 26));
        QVERIFY(pair.Exposed());
        QImage shots[2];
        Pair::Outcome outcomes[2];
        for (QWidget* widget : pair.Both()) {
            QVERIFY(Pair::Focus(widget));
            QGuiApplication::clipboard()->clear();
            widget->setProperty("cursorPosition", caret);
            for (const QKeyCombination key : keys)
                QTest::keyClick(widget, key.key(), key.keyboardModifiers());
            // (Grabbed at a second paint: a line edit's view settles only
            // there after its text, right to left, has grown past the room.)
            Shot(widget);
            shots[widget == pair.box] = Shot(widget);
            // What reaches the screen, not only a fresh rendering.
            QVERIFY2(platform::test::ShowsItsRendering(widget),
                     qPrintable(QStringLiteral("the %1 shows other pixels than it renders, at ")
                                    .arg(QLatin1String(widget == pair.box ? "box" : "line edit")) +
                                FirstDifference(platform::test::Shown(widget), Shot(widget))));
            outcomes[widget == pair.box] = pair.Read(widget);
        }
        QCOMPARE(outcomes[1].text, outcomes[0].text);
        QCOMPARE(outcomes[1].cursor, outcomes[0].cursor);
        QCOMPARE(outcomes[1].selected, outcomes[0].selected);
        COMPARE_PIXELS(shots[1], shots[0]);
    }

    // The caret set far from where it was, as the program or a screen
    // reader sets it, each shown in turn. (Within the first 4,096
    // characters of left-to-right text: past them the box lays out a
    // stretch of its own, and its text may stand a fraction of a pixel from
    // where a line edit puts it.)
    void showsACaretSetFarAwayAsALineEditDoes_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("carets");
        QTest::addColumn<QString>("word"); // between the fractions
        QTest::newRow("on past what was laid out") << 6000 << QList<int>{500, 1600} << "";
        QTest::newRow("back to the start") << 6000 << QList<int>{3000, 100} << "";
        QTest::newRow("on and back") << 20000 << QList<int>{100, 4000, 3990, 2} << "";
        // (Text the bidirectional algorithm reorders is laid out whole: a
        // stretch would cut through its runs.)
        const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd");
        QTest::newRow("right to left, far on and back") << 6000 << QList<int>{5000, 4990, 100} << hebrew;
        QTest::newRow("mixed, far on") << 9000 << QList<int>{4500, 8800}
                                       << QStringLiteral("ab %1 %1 cd").arg(hebrew);
    }

    void showsACaretSetFarAwayAsALineEditDoes()
    {
        QFETCH(int, length);
        QFETCH(QList<int>, carets);
        QFETCH(QString, word);
        QString text;
        while (text.size() < length)
            text += QStringLiteral("(1/%1) %2  ").arg(text.size() % 97).arg(word);
        Pair pair(text, QSize(200, 26));
        QVERIFY(pair.Exposed());
        for (const int caret : carets) {
            QImage shots[2];
            for (QWidget* widget : pair.Both()) {
                QVERIFY(Pair::Focus(widget));
                widget->setProperty("cursorPosition", caret);
                shots[widget == pair.box] = Shot(widget);
            }
            COMPARE_PIXELS(shots[1], shots[0]);
        }
    }

    void takesClicksAsALineEditDoes_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<double>("at"); // of the width
        QTest::newRow("a click") << "click" << 0.3;
        QTest::newRow("a click past the end") << "click" << 0.95;
        QTest::newRow("a double click on a word") << "double" << 0.4;
        QTest::newRow("a double click on separators") << "double" << 0.05;
        QTest::newRow("a drag") << "drag" << 0.6;
        QTest::newRow("a shift click") << "shift" << 0.5;
    }

    void takesClicksAsALineEditDoes()
    {
        QFETCH(QString, gesture);
        QFETCH(double, at);
        Pair pair(QStringLiteral("(1/7)  $A 100"), QSize(200, 26));
        QVERIFY(pair.Exposed());
        Pair::Outcome outcomes[2];
        for (QWidget* widget : pair.Both()) {
            QVERIFY(Pair::Focus(widget));
            widget->setProperty("cursorPosition", 2);
            const QPoint point(static_cast<int>(widget->width() * at), widget->height() / 2);
            if (gesture == u"click") {
                QTest::mouseClick(widget, Qt::LeftButton, {}, point);
            } else if (gesture == u"double") {
                QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
            } else if (gesture == u"drag") {
                QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(4, point.y()));
                QTest::mouseMove(widget, point);
                QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
            } else {
                QTest::mouseClick(widget, Qt::LeftButton, Qt::ShiftModifier, point);
            }
            outcomes[widget == pair.box] = pair.Read(widget);
        }
        QCOMPARE(outcomes[1].cursor, outcomes[0].cursor);
        QCOMPARE(outcomes[1].selected, outcomes[0].selected);
    }

    // A double click in the middle of one character: the word around it,
    // as the line edit finds it, is selected.
    void doubleClicksAWordAsALineEditDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("character");
        QTest::newRow("digits before a hyphen") << "12-34 x" << 1;
        QTest::newRow("the hyphen") << "12-34 x" << 2;
        QTest::newRow("digits after a hyphen") << "12-34 x" << 3;
        QTest::newRow("a fraction's numerator") << "(12/97)" << 1;
        QTest::newRow("a fraction's slash") << "(12/97)" << 3;
        QTest::newRow("a dollar sign") << "$A 100" << 0;
        QTest::newRow("a dot between letters") << "ab.cd ef" << 1;
        QTest::newRow("an underscore") << "ab_cd ef" << 3;
        QTest::newRow("blanks") << "12   34" << 3;
    }

    void doubleClicksAWordAsALineEditDoes()
    {
        QFETCH(QString, text);
        QFETCH(int, character);
        Pair pair(text, QSize(200, 26));
        QVERIFY(pair.Exposed());
        // The middle of the character, where the line edit draws it (the
        // box draws it there too: looksAsALineEditDoes).
        pair.plain->setCursorPosition(character);
        const int left = pair.plain->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        pair.plain->setCursorPosition(character + 1);
        const int right = pair.plain->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        const QPoint point((left + right) / 2, pair.plain->height() / 2);
        Pair::Outcome outcomes[2];
        for (QWidget* widget : pair.Both()) {
            QVERIFY(Pair::Focus(widget));
            QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
            outcomes[widget == pair.box] = pair.Read(widget);
        }
        QCOMPARE(outcomes[1].selected, outcomes[0].selected);
        QCOMPARE(outcomes[1].cursor, outcomes[0].cursor);
    }

    // An input method composing: the unfinished text shown at the caret in
    // its formats, then committed, as in a line edit.
    void composesAsALineEditDoes_data()
    {
        QTest::addColumn<bool>("caretShown");
        QTest::newRow("the caret in the composition") << true;
        QTest::newRow("the caret hidden") << false;
    }

    void composesAsALineEditDoes()
    {
        QFETCH(bool, caretShown);
        Pair pair(QStringLiteral("12"), QSize(200, 26));
        QVERIFY(pair.Exposed());
        QImage composing[2];
        for (QWidget* widget : pair.Both()) {
            QVERIFY(Pair::Focus(widget));
            widget->setProperty("cursorPosition", 1);
            QTextCharFormat underlined;
            underlined.setFontUnderline(true);
            const QList<QInputMethodEvent::Attribute> attributes{
                {QInputMethodEvent::TextFormat, 0, 3, underlined},
                {QInputMethodEvent::Cursor, 2, caretShown ? 1 : 0, QVariant()}};
            QInputMethodEvent preedit(QStringLiteral("abc"), attributes);
            QApplication::sendEvent(widget, &preedit);
            composing[widget == pair.box] = Shot(widget);
            QInputMethodEvent commit(QString(), {});
            commit.setCommitString(QStringLiteral("xy"));
            QApplication::sendEvent(widget, &commit);
        }
        COMPARE_PIXELS(composing[1], composing[0]);
        QCOMPARE(pair.box->text(), pair.plain->text());
        QCOMPARE(pair.box->cursorPosition(), pair.plain->cursorPosition());
    }

    // Characters an input method commits (a dead key and a letter, as the
    // compose method sends them) are typing: undo takes the run back with
    // them, as in a line edit.
    void undoesComposedTypingAsALineEditDoes()
    {
        Pair pair(QStringLiteral("5"), QSize(200, 26));
        QVERIFY(pair.Exposed());
        Pair::Outcome outcomes[2];
        for (QWidget* widget : pair.Both()) {
            QVERIFY(Pair::Focus(widget));
            QTest::keyClick(widget, Qt::Key_End);
            for (const char* typed : {"1", "", "2", ""}) {
                if (*typed) {
                    QTest::keyClicks(widget, QString::fromLatin1(typed));
                } else {
                    QInputMethodEvent composed;
                    composed.setCommitString(QStringLiteral("\u00e9"));
                    QApplication::sendEvent(widget, &composed);
                }
            }
            QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
            outcomes[widget == pair.box] = pair.Read(widget);
        }
        QCOMPARE(outcomes[1].text, outcomes[0].text);
        QCOMPARE(outcomes[1].cursor, outcomes[0].cursor);
    }

    // The context menu is the line edit's, entry for entry, in each state
    // and in the user's language: the box asks for Qt's own words in the
    // line edit's translation context.
    void offersALineEditsContextMenu_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("language"); // of Qt's translations, "" for none
        for (const char* language : {"", "de"})
            for (const char* state : {"empty", "selected", "all selected", "after an edit", "read-only", "clipboard empty"})
                QTest::addRow("%s%s%s", state, *language ? ", " : "", language) << state << language;
    }

    void offersALineEditsContextMenu()
    {
        QFETCH(QString, state);
        QFETCH(QString, language);
        QTranslator translator;
        if (!language.isEmpty()) {
            if (!translator.load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
            QCoreApplication::installTranslator(&translator);
        }
        QGuiApplication::clipboard()->setText(state == u"clipboard empty" ? QString() : QStringLiteral("12"));
        Pair pair(state == u"empty" ? QString() : QStringLiteral("100 7"), QSize(200, 26));
        QStringList entries[2];
        for (QWidget* widget : pair.Both()) {
            widget->setProperty("readOnly", state == u"read-only");
            // (setSelection is no slot of either: called on each.)
            const auto select = [&](int start, int length) {
                if (widget == pair.box)
                    pair.box->setSelection(start, length);
                else
                    pair.plain->setSelection(start, length);
            };
            if (state == u"selected")
                select(1, 2);
            if (state == u"all selected")
                select(0, 5);
            if (state == u"after an edit") {
                widget->setProperty("cursorPosition", 3);
                QTest::keyClick(widget, Qt::Key_Backspace);
            }
            const std::unique_ptr<QMenu> menu = widget == pair.box ? pair.box->CreateContextMenu()
                                                                   : std::unique_ptr<QMenu>(pair.plain->createStandardContextMenu());
            entries[widget == pair.box] = menu_entries::Entries(*menu);
        }
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(entries[1], entries[0]);
        if (!language.isEmpty())
            QVERIFY2(!entries[0].contains(QStringLiteral("Select All [%1]").arg(QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText))),
                     "the line edit's menu is not translated");
    }

    // What an input method asks of the text around the caret. A short text
    // is told as the line edit tells it; of a long one the box tells the
    // stretch around the caret (a line edit all of it), and the positions
    // within that stretch agree with its text.
    void tellsAnInputMethodTheTextAroundTheCaret_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::newRow("short, the caret alone") << 40 << 12 << 12;
        QTest::newRow("short, selected onwards") << 40 << 5 << 20;
        QTest::newRow("short, selected backwards") << 40 << 30 << 2;
        QTest::newRow("long, selected onwards far in") << 5000 << 1300 << 1400;
        QTest::newRow("long, selected backwards far in") << 5000 << 2600 << 2500;
        QTest::newRow("long, a selection longer than the stretch") << 5000 << 10 << 4000;
        QTest::newRow("long, near the end") << 5000 << 4990 << 4999;
    }

    void tellsAnInputMethodTheTextAroundTheCaret()
    {
        QFETCH(int, length);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        Pair pair(LongLine(length), QSize(200, 26));
        QVERIFY(pair.Exposed());
        pair.box->setSelection(anchor, caret - anchor);
        pair.plain->setSelection(anchor, caret - anchor);
        const auto ask = [](const QWidget* widget, Qt::InputMethodQuery query) { return widget->inputMethodQuery(query); };
        const QString around = ask(pair.box, Qt::ImSurroundingText).toString();
        const int cursorAt = ask(pair.box, Qt::ImCursorPosition).toInt();
        const int anchorAt = ask(pair.box, Qt::ImAnchorPosition).toInt();
        QVERIFY(cursorAt >= 0 && cursorAt <= around.size());
        QVERIFY(anchorAt >= 0 && anchorAt <= around.size());
        QCOMPARE(around.left(cursorAt), ask(pair.box, Qt::ImTextBeforeCursor).toString());
        QVERIFY(ask(pair.box, Qt::ImTextAfterCursor).toString().startsWith(around.mid(cursorAt, 16)));
        // The selection, as far as the stretch holds it, between the two.
        QCOMPARE(ask(pair.box, Qt::ImCurrentSelection).toString(),
                 around.mid(std::min(anchorAt, cursorAt), std::abs(anchorAt - cursorAt)));
        if (length <= 1000)
            for (const Qt::InputMethodQuery query : {Qt::ImSurroundingText, Qt::ImCursorPosition, Qt::ImAnchorPosition,
                                                     Qt::ImCurrentSelection, Qt::ImTextBeforeCursor, Qt::ImTextAfterCursor})
                QCOMPARE(ask(pair.box, query), ask(pair.plain, query));
    }

    // Copy chosen from the menu copies what was selected as the menu
    // opened: the menu takes the focus for a while, and the selection stays.
    void copiesFromItsMenuAsALineEditDoes()
    {
        Pair pair(QStringLiteral("100 7"), QSize(200, 26));
        QVERIFY(pair.Exposed());
        QString copied[2];
        Pair::Outcome outcomes[2];
        for (QWidget* widget : pair.Both()) {
            QVERIFY(Pair::Focus(widget));
            if (widget == pair.box)
                pair.box->setSelection(1, 2);
            else
                pair.plain->setSelection(1, 2);
            QGuiApplication::clipboard()->clear();
            bool chosen = false;
            QTimer chooser;
            QObject::connect(&chooser, &QTimer::timeout, widget, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu || !menu->isVisible())
                    return;
                chooser.stop();
                for (QAction* action : menu->actions())
                    if (action->text().startsWith(QLatin1String("&Copy"))) {
                        action->trigger();
                        chosen = true;
                    }
                menu->close();
            });
            chooser.start(10);
            const QPoint point(widget->width() / 2, widget->height() / 2);
            QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
            // (The line edit's menu pops up and returns; the box's runs
            // until it closes.)
            QApplication::sendEvent(widget, &event);
            QTRY_VERIFY(chosen);
            QTRY_VERIFY(!QApplication::activePopupWidget());
            copied[widget == pair.box] = QGuiApplication::clipboard()->text();
            outcomes[widget == pair.box] = pair.Read(widget);
        }
        QCOMPARE(copied[0], QStringLiteral("00"));
        QCOMPARE(copied[1], copied[0]);
        QCOMPARE(outcomes[1].selected, outcomes[0].selected);
    }

    // Text dropped on the box goes in where it falls, as in a line edit.
    // While it is dragged over, the caret shows where it would go, though
    // the focus is elsewhere, and stays there: with the drag's source.
    void takesADropAsALineEditDoes()
    {
        Pair pair(QStringLiteral("(1/7)  100"), QSize(200, 26));
        QVERIFY(pair.Exposed());
        QImage whileDragged[2];
        bool focused[2];
        for (QWidget* widget : pair.Both()) {
            QVERIFY(Pair::Focus(widget == pair.box ? pair.boxOther : pair.plainOther));
            QMimeData data;
            data.setText(QStringLiteral("42"));
            const QPointF at(widget->width() * 0.2, widget->height() / 2.0);
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &enter);
            QVERIFY(enter.isAccepted());
            QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &move);
            whileDragged[widget == pair.box] = Shot(widget);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &drop);
            focused[widget == pair.box] = widget->hasFocus();
        }
        QCOMPARE(pair.box->text(), pair.plain->text());
        QCOMPARE(pair.box->cursorPosition(), pair.plain->cursorPosition());
        COMPARE_PIXELS(whileDragged[1], whileDragged[0]);
        QCOMPARE(focused[1], focused[0]);
    }

    // A drag that leaves takes its caret with it.
    void aDragThatLeavesShowsNoCaret()
    {
        Pair pair(QStringLiteral("(1/7)  100"), QSize(200, 26));
        QVERIFY(pair.Exposed());
        QImage afterwards[2];
        for (QWidget* widget : pair.Both()) {
            QVERIFY(Pair::Focus(widget == pair.box ? pair.boxOther : pair.plainOther));
            QMimeData data;
            data.setText(QStringLiteral("42"));
            const QPoint at(int(widget->width() * 0.2), widget->height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &move);
            QDragLeaveEvent leave;
            QApplication::sendEvent(widget, &leave);
            afterwards[widget == pair.box] = Shot(widget);
        }
        COMPARE_PIXELS(afterwards[1], afterwards[0]);
    }

    // With 16 MiB, the box shows exactly what a line edit shows that holds
    // only the characters in view: at the end after End and after typing,
    // at the start after Home.
    void aLongTextShowsWhatALineEditShowsOfItsPart()
    {
        const QString text = LongLine(qsizetype{16} << 20);
        Pair pair(QString(), QSize(200, 26));
        QVERIFY(pair.Exposed());
        pair.box->setText(text);
        QVERIFY(Pair::Focus(pair.box));
        QTest::keyClick(pair.box, Qt::Key_End);
        QTest::keyClick(pair.box, Qt::Key_7);
        QCOMPARE(pair.box->text().size(), text.size() + 1);
        const int first = pair.box->FirstShown();
        QVERIFY(first > 0);
        const QImage box = Shot(pair.box);
        QVERIFY(Pair::Focus(pair.plain));
        pair.plain->setText(pair.box->text().mid(first));
        COMPARE_PIXELS(box, Shot(pair.plain));
        QVERIFY(Pair::Focus(pair.box));
        QTest::keyClick(pair.box, Qt::Key_Home);
        QCOMPARE(pair.box->FirstShown(), 0);
        pair.plain->setText(text.left(4096));
        pair.plain->setCursorPosition(0);
        QVERIFY(Pair::Focus(pair.plain));
        const QImage plain = Shot(pair.plain);
        QVERIFY(Pair::Focus(pair.box));
        COMPARE_PIXELS(Shot(pair.box), plain);
    }

    // The caret stays in view on every step through a text far longer than
    // the box, and the text never leaves room empty after its end: as shown,
    // for the box scrolls when it paints, as a line edit does.
    void theCaretStaysInView()
    {
        const auto shown = [](TEdit* box) {
            box->repaint();
            return box->cursorRect().center();
        };
        Pair pair(LongLine(5000), QSize(120, 26));
        QVERIFY(pair.Exposed());
        QVERIFY(Pair::Focus(pair.box));
        const QRect inside = pair.box->rect().adjusted(2, 0, -2, 0);
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_End}) {
            QTest::keyClick(pair.box, key);
            QVERIFY(inside.contains(shown(pair.box)));
        }
        for (int step = 0; step < 300; ++step) {
            QTest::keyClick(pair.box, Qt::Key_Left, step % 2 ? Qt::ControlModifier : Qt::NoModifier);
            QVERIFY2(inside.contains(shown(pair.box)), qPrintable(QString::number(step)));
        }
        // Deleting at the end brings hidden text in from the left: the end
        // stays at the right edge, within a character.
        QTest::keyClick(pair.box, Qt::Key_End);
        const int widest = QFontMetrics(pair.box->font()).maxWidth();
        for (int step = 0; step < 40; ++step) {
            QTest::keyClick(pair.box, Qt::Key_Backspace);
            const QPoint caret = shown(pair.box);
            QVERIFY(inside.contains(caret));
            QVERIFY2(caret.x() > inside.right() - 2 * widest, qPrintable(QString::number(step)));
        }
    }
};

ORDANEX_QTEST_MAIN(TestEdit)
#include "test_edit.moc"
