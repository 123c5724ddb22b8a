// SPDX-License-Identifier: MIT
// A memo beside a read-only text view, each given the same real X input
// (tests/support/x_input.h): keys, the mouse's gestures by rows and words,
// the wheel, a drag held outside and the menu key. After each row the two
// must hold the same caret and selection and leave the same in the X
// primary selection.
//
// Skipped where the platform is not X11 or xdotool is missing.
#include "tests/platform/memo/memo_and_text_view.h"
#include "tests/qt_test_main.h"
#include "tests/support/deadline.h"
#include "tests/support/x_input.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTimer>
#include <QtTest>

#include <optional>

using namespace x_input;

using platform::test::MemoAndTextView;

class TestMemoXInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const QString missing = Prepare(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    }

    // The memo's keyboard selections reach the primary selection as a
    // read-only text view's do. (Keys only: where a point falls is the
    // memo's own, its rows and margins being its own.)
    void memoTakesXInputAsATextViewDoes_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("a row down with Shift") << QStringList{"key:ctrl+Home", "key:shift+Down"};
        QTest::newRow("select all") << QStringList{"key:ctrl+a"};
        QTest::newRow("to the end with Shift") << QStringList{"key:ctrl+Home", "key:ctrl+shift+End"};
        QTest::newRow("back from the end") << QStringList{"key:ctrl+End", "key:shift+Up", "key:shift+Left"};
    }

    // The mouse's gestures by rows, as a text view's: a triple click
    // selects the row under it with its line break, and held and dragged
    // it goes on by rows; each reaches the primary selection.
    void memoTakesRowGesturesAsATextViewDoes_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("a triple click") << QStringList{"triple:0.3,0.2"};
        QTest::newRow("a triple click held and dragged down")
            << QStringList{"tripledrag:0.3,0.2:0.2,0.45"};
    }

    void memoTakesRowGesturesAsATextViewDoes() { memoTakesXInputAsATextViewDoes(); }

    // A double click selects a word, the memo's being a fraction; held
    // and dragged, the selection grows word by word; the word reaches the
    // primary selection.
    void memoSelectsWordsByTheMouse_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("selected");
        QTest::newRow("a double click") << QStringList{"double:0.19,0.2"} << "(1/2)";
        QTest::newRow("a double click held and dragged on")
            << QStringList{"worddrag:0.19,0.2:0.3,0.2"} << "(1/2)   (1/3)";
        QTest::newRow("a double click held and dragged back")
            << QStringList{"worddrag:0.19,0.2:0.02,0.2"} << "(1/1)   (1/2)";
    }

    void memoSelectsWordsByTheMouse()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, selected);
        MemoAndTextView pair("(0/1)   \n(1/1)   (1/2)   (1/3)   \n(2/3)   \n", QSize(300, 120));
        QVERIFY(deadline::WaitForExposed(&pair.window));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"), QClipboard::Selection);
        QVERIFY(ClickInto(pair.memo));
        QVERIFY2(Replay(pair.memo, steps), "the X input was not all taken");
        QCOMPARE(pair.memo->SelectedText(), selected);
        QCOMPARE(Primary(), selected);
    }

    // The wheel over a memo scrolls as over a text view: a notch down
    // by three rows, with Shift by a page, sideways by as many pixels.
    void memoScrollsByTheWheelAsATextViewDoes_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("a notch down") << QStringList{"wheel:5"};
        QTest::newRow("a notch down with Shift") << QStringList{"wheel:5:shift"};
        QTest::newRow("two notches sideways") << QStringList{"wheel:7", "wheel:7"};
        QTest::newRow("sideways and back") << QStringList{"wheel:7", "wheel:7", "wheel:6"};
    }

    void memoScrollsByTheWheelAsATextViewDoes()
    {
        QFETCH(QStringList, steps);
        std::string rows;
        for (int row = 0; row < 60; ++row)
            rows += std::string(120, row % 2 ? '7' : '1') + "\n";
        MemoAndTextView pair(rows, QSize(300, 120));
        QVERIFY(deadline::WaitForExposed(&pair.window));
        int down[2], pages[2], sideways[2];
        for (QAbstractScrollArea* widget : {static_cast<QAbstractScrollArea*>(pair.view),
                                            static_cast<QAbstractScrollArea*>(pair.memo)}) {
            const bool memo = widget == pair.memo;
            QVERIFY(ClickInto(widget));
            QVERIFY2(Replay(widget, steps), "the X input was not all taken");
            // Rows down, in pages where a page was asked for; pixels sideways.
            const QScrollBar* vertical = widget->verticalScrollBar();
            down[memo] = vertical->value();
            pages[memo] = vertical->value() == vertical->pageStep();
            sideways[memo] = widget->horizontalScrollBar()->value();
        }
        if (steps.value(0).endsWith(u":shift"))
            QCOMPARE(pages[1], pages[0]);
        else
            QCOMPARE(down[1], down[0]);
        QCOMPARE(sideways[1], sideways[0]);
    }

    // A drag held past a memo's edge scrolls it on as a text view scrolls:
    // down to the last row, and sideways, over a short row, to the end of
    // the widest in view (a text view knows the widths of the rows it has
    // laid out).
    void memoScrollsAHeldDragAsATextViewDoes_data()
    {
        QTest::addColumn<QString>("heldAt"); // as a part of the width, and of the height
        QTest::addColumn<bool>("vertical");
        QTest::newRow("20 px below") << "0.3,%below" << true;
        QTest::newRow("30 px right of a short row") << "%right,0.3" << false;
    }

    void memoScrollsAHeldDragAsATextViewDoes()
    {
        QFETCH(QString, heldAt);
        QFETCH(bool, vertical);
        std::string rows;
        for (int row = 0; row < 101; ++row)
            rows += row == 5 ? std::string(400, '7') + "\n" : "(" + std::to_string(row) + "/100)   \n";
        MemoAndTextView pair(rows, QSize(300, 120));
        QVERIFY(deadline::WaitForExposed(&pair.window));
        for (QAbstractScrollArea* widget : {static_cast<QAbstractScrollArea*>(pair.view),
                                            static_cast<QAbstractScrollArea*>(pair.memo)}) {
            QVERIFY(ClickInto(widget));
            const QString held = QString(heldAt)
                                     .replace(QStringLiteral("%below"), QString::number(1 + 20.0 / widget->height()))
                                     .replace(QStringLiteral("%right"), QString::number(1 + 30.0 / widget->width()));
            QScrollBar* bar = vertical ? widget->verticalScrollBar() : widget->horizontalScrollBar();
            QVERIFY(bar->maximum() > 0);
            QVERIFY2(Replay(widget, {"press:0.3,0.3", "moveto:" + held}), "the X input was not all taken");
            const bool atEnd = deadline::WaitFor([bar] { return bar->value() == bar->maximum(); });
            QVERIFY2(Replay(widget, {"release"}), "the X input was not all taken");
            QVERIFY2(atEnd, qPrintable(QStringLiteral("the %1 stopped at %2 of %3")
                                           .arg(QLatin1String(widget == pair.memo ? "memo" : "text view"))
                                           .arg(bar->value()).arg(bar->maximum())));
        }
    }

    // The Menu key opens the memo's menu at its caret, where a text view
    // opens its own.
    void memoOpensItsMenuAtTheCaretAsATextViewDoes()
    {
        MemoAndTextView pair("(0/1)   \n(1/1)   (1/2)   (1/3)   \n(2/3)   \n", QSize(300, 120));
        QVERIFY(deadline::WaitForExposed(&pair.window));
        QPoint fromCaret[2];
        for (QAbstractScrollArea* widget : {static_cast<QAbstractScrollArea*>(pair.view),
                                            static_cast<QAbstractScrollArea*>(pair.memo)}) {
            const bool memo = widget == pair.memo;
            QVERIFY(ClickInto(widget));
            QVERIFY2(Replay(widget, {"key:ctrl+Home", "key:Down", "key:End"}), "the X input was not all taken");
            // The caret's box, each by its own geometry, on the screen.
            const QRect caret = memo ? pair.memo->CharacterRect(pair.memo->CaretPosition()) : pair.view->cursorRect();
            const QPoint caretAt = widget->viewport()->mapToGlobal(caret.center());
            // The menu runs a loop of its own: it is caught, and closed, from there.
            std::optional<QPoint> menuAt;
            QTimer catcher;
            connect(&catcher, &QTimer::timeout, [&menuAt] {
                if (QWidget* menu = QApplication::activePopupWidget()) {
                    menuAt = menu->pos();
                    menu->close();
                }
            });
            catcher.start(20);
            QVERIFY2(Replay(widget, {"key:Menu"}), "the X input was not all taken");
            QVERIFY(deadline::WaitFor([&menuAt] { return menuAt.has_value(); }));
            fromCaret[memo] = *menuAt - caretAt;
        }
        // (Within a pixel: a caret's box is a pixel wide, a character's wider.)
        QVERIFY2((fromCaret[1] - fromCaret[0]).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("the memo's menu opens %1,%2 from its caret, a text view's %3,%4")
                                .arg(fromCaret[1].x()).arg(fromCaret[1].y()).arg(fromCaret[0].x()).arg(fromCaret[0].y())));
    }

    void memoTakesXInputAsATextViewDoes()
    {
        QFETCH(QStringList, steps);
        MemoAndTextView pair("(0/1)   \n(1/1)   (1/2)   (1/3)   \n(2/3)   \n", QSize(300, 120));
        QVERIFY(deadline::WaitForExposed(&pair.window));
        int caret[2];
        QString selected[2], primary[2];
        for (QWidget* widget : {static_cast<QWidget*>(pair.view), static_cast<QWidget*>(pair.memo)}) {
            const bool memo = widget == pair.memo;
            QGuiApplication::clipboard()->setText(QStringLiteral("before"), QClipboard::Selection);
            QVERIFY(ClickInto(widget));
            QVERIFY2(Replay(widget, steps), "the X input was not all taken");
            caret[memo] = memo ? int(pair.memo->CaretPosition()) : pair.view->textCursor().position();
            selected[memo] = memo ? pair.memo->SelectedText()
                                  : pair.view->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
            primary[memo] = Primary();
        }
        QCOMPARE(caret[1], caret[0]);
        QCOMPARE(selected[1], selected[0]);
        QCOMPARE(primary[1], primary[0]);
    }
};

ORDANEX_QTEST_MAIN(TestMemoXInput)
#include "test_memo_x_input.moc"
