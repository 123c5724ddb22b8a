// SPDX-License-Identifier: MIT
// The input box beside Qt's own line edit, each given the same real X input
// (tests/support/x_input.h). After each row the two must hold the same
// text, caret and selection, leave the same in the X primary selection and
// show the same pixels. The rows are the cases where the box once differed
// from the line edit on X11.
//
// Skipped where the platform is not X11 or xdotool is missing.
#include "tests/platform/edit/edit_pair.h"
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

using platform::test::Pair;
using platform::test::Shot;

class TestEditXInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const QString missing = Prepare(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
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
};

ORDANEX_QTEST_MAIN(TestEditXInput)
#include "test_edit_x_input.moc"
