// SPDX-License-Identifier: MIT
// The input box beside Qt's own line edit, and a memo beside a read-only
// text view, each given the same real X input: keys and the mouse sent by
// xdotool through the X server, as a user's hands send them, on the X
// display the test runs on. After each row the two must hold the same
// text, caret and selection, leave the same in the X primary selection and
// show the same pixels. The rows are the cases where the box once differed
// from the line edit on X11.
//
// Skipped where the platform is not X11 or xdotool is missing.
#include "tests/platform/edit/edit_pair.h"
#include "tests/platform/memo/memo_and_text_view.h"
#include "tests/qt_test_main.h"
#include "tests/support/deadline.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyleHints>
#include <QtTest>

#include <optional>

using platform::test::MemoAndTextView;
using platform::test::Pair;
using platform::test::Primary;
using platform::test::Shot;

namespace {

// Seen when the sentinel key comes, F12, which neither takes: every key and
// click sent before it has been taken by then, for the X server hands them
// on in order. (A key of the X keyboard map: xdotool types a key that has
// no place there on a key code it maps for the moment, which the program
// may read only after the map is back.)
class Sentinel : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12)
            seen = true;
        return false;
    }
    bool seen = false;
};

bool XDoTool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    const bool ok = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        qWarning() << "xdotool" << arguments << "failed:" << process.readAllStandardError();
    return ok;
}

// A step of a row: "key:ctrl+a", "type:1234", "paste:text" (put on the
// clipboard, then Ctrl+V), "click:0.5" (at that part of the width),
// "double:0.1" (a double click), "drag:0.9:-0.5" and "worddrag:0.1:0.9"
// (a double click held and dragged).
bool Send(QWidget* widget, const QString& step)
{
    const QStringList parts = step.split(u':');
    const QString what = parts.value(0);
    // On the screen (a point left of the screen's edge is at the edge): X
    // as a fraction of the width, and Y of the height after a comma (else
    // the middle).
    const auto at = [widget](const QString& part) {
        const QStringList xy = part.split(u',');
        const double y = xy.size() > 1 ? xy.at(1).toDouble() : 0.5;
        const QPoint point = widget->mapToGlobal(QPoint(int(widget->width() * xy.at(0).toDouble()), int(widget->height() * y)));
        return QStringList{QString::number(std::max(0, point.x())), QString::number(std::max(0, point.y()))};
    };
    const QStringList move = QStringList{QStringLiteral("mousemove")};
    if (what == u"key")
        return XDoTool({QStringLiteral("key"), parts.value(1)});
    if (what == u"type")
        return XDoTool({QStringLiteral("type"), step.mid(5)});
    if (what == u"paste") {
        QGuiApplication::clipboard()->setText(step.mid(6).replace(QStringLiteral("\\n"), QStringLiteral("\n"))
                                                  .replace(QStringLiteral("\\t"), QStringLiteral("\t")));
        return XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+v")});
    }
    if (what == u"click")
        return XDoTool(move + at(parts.value(1)) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
    if (what == u"double")
        return XDoTool(move + at(parts.value(1)) +
                       QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    if (what == u"triple")
        return XDoTool(move + at(parts.value(1)) +
                       QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("1")});
    if (what == u"drag")
        return XDoTool(move + at(parts.value(1)) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} + move +
                       at(parts.value(2)) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
    if (what == u"wheel") {
        // A notch of the wheel (X's buttons 4 and 5, sideways 6 and 7) over
        // the widget, with a modifier held when one is named.
        const QString modifier = parts.value(2);
        QStringList args = move + at(QStringLiteral("0.5"));
        if (!modifier.isEmpty())
            args << QStringLiteral("keydown") << modifier;
        args << QStringLiteral("click") << parts.value(1);
        if (!modifier.isEmpty())
            args << QStringLiteral("keyup") << modifier;
        return XDoTool(args);
    }
    // A press held, the pointer moved while it is held, and its release.
    if (what == u"press")
        return XDoTool(move + at(parts.value(1)) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")});
    if (what == u"moveto")
        return XDoTool(move + at(parts.value(1)));
    if (what == u"release")
        return XDoTool({QStringLiteral("mouseup"), QStringLiteral("1")});
    if (what == u"tripledrag")
        return XDoTool(move + at(parts.value(1)) +
                       QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1"),
                                   QStringLiteral("mousedown"), QStringLiteral("1")} +
                       move + at(parts.value(2)) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
    if (what == u"worddrag")
        return XDoTool(move + at(parts.value(1)) +
                       QStringList{QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousedown"), QStringLiteral("1")} +
                       move + at(parts.value(2)) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
    return false;
}

// Sends the steps to widget, which holds the focus, and waits until it has
// taken them all.
bool Replay(QWidget* widget, const QStringList& steps)
{
    Sentinel sentinel;
    qApp->installEventFilter(&sentinel);
    bool sent = true;
    for (const QString& step : steps)
        sent = sent && Send(widget, step);
    sent = sent && XDoTool({QStringLiteral("key"), QStringLiteral("F12")});
    const bool taken = sent && deadline::WaitFor([&sentinel] { return sentinel.seen; }, 10000);
    qApp->removeEventFilter(&sentinel);
    return taken;
}

// Gives widget the focus with a real click on it, as the user does first.
bool ClickInto(QWidget* widget)
{
    widget->window()->activateWindow();
    return deadline::WaitForActive(widget->window()) && Send(widget, QStringLiteral("click:0.5")) &&
           deadline::WaitFor([widget] { return widget->hasFocus(); });
}

} // namespace

class TestEditXInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("real X input needs the X11 platform");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        // A steady caret, so that both show it when they are grabbed.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }

    void boxTakesXInputAsALineEditDoes_data()
    {
        QTest::addColumn<QStringList>("steps");
        const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd");
        // Each begins as the user does: Ctrl+A, then the text.
        const auto row = [](const char* name, QStringList steps) {
            QTest::newRow(name) << (QStringList{QStringLiteral("key:ctrl+a")} + steps);
        };
        row("a: right to left, Home, Right, BackSpace",
            {QStringLiteral("paste:") + hebrew, "key:Home", "key:Right", "key:BackSpace"});
        row("a': mixed text", {QStringLiteral("paste:12 %1 34").arg(hebrew)});
        row("b: Shift+Left twice, Left", {"type:12345 678 90", "key:shift+Left", "key:shift+Left", "key:Left"});
        row("c: Shift+Left twice, Ctrl+BackSpace",
            {"type:12345 678 90", "key:shift+Left", "key:shift+Left", "key:ctrl+BackSpace"});
        row("c: Shift+Left twice, Ctrl+Delete",
            {"type:12345 678 90", "key:shift+Left", "key:shift+Left", "key:ctrl+Delete"});
        row("d: a double click dragged on by words", {"type:12 345 67", "worddrag:0.04:0.6"});
        row("e and g: undo after typing over everything",
            {"type:12345", "key:ctrl+a", "key:BackSpace", "type:1234", "key:ctrl+z"});
        row("f: Ctrl+K", {"type:12345", "key:Home", "key:Right", "key:ctrl+k"});
        row("f: Ctrl+U", {"type:12345", "key:Home", "key:Right", "key:ctrl+u"});
        row("h: a drag out of the left edge", {"type:1234567890123456789", "drag:0.98:-0.6"});
        row("i: End", {"type:12345 678 90", "key:End"});
        row("j: a tab and a line break pasted", {"type:12345", "paste:A\\nB\\tC"});
        row("k: flags, End, Left", {QStringLiteral("paste:") + QStringLiteral("\U0001F1E9\U0001F1EA").repeated(16) +
                                        QStringLiteral("\U0001F1EB"),
                                    "key:End", "key:Left"});
    }

    void boxTakesXInputAsALineEditDoes()
    {
        QFETCH(QStringList, steps);
        Pair pair(QStringLiteral("5"), QSize(80, 21));
        QVERIFY(pair.Exposed());
        QString text[2], selected[2], primary[2];
        int caret[2];
        QImage shots[2];
        for (QWidget* widget : pair.Both()) {
            const bool box = widget == pair.box;
            QGuiApplication::clipboard()->setText(QStringLiteral("before"), QClipboard::Selection);
            QVERIFY(ClickInto(widget));
            QVERIFY2(Replay(widget, steps), "the X input was not all taken");
            text[box] = widget->property("text").toString();
            caret[box] = widget->property("cursorPosition").toInt();
            selected[box] = widget->property("selectedText").toString();
            primary[box] = Primary();
            // (At a second paint, where a line edit's view has settled.)
            Shot(widget);
            shots[box] = Shot(widget);
        }
        QCOMPARE(text[1], text[0]);
        QCOMPARE(caret[1], caret[0]);
        QCOMPARE(selected[1], selected[0]);
        QCOMPARE(primary[1], primary[0]);
        COMPARE_PIXELS(shots[1], shots[0]);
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

ORDANEX_QTEST_MAIN(TestEditXInput)
#include "test_edit_x_input.moc"
