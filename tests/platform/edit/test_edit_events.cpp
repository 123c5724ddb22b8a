// SPDX-License-Identifier: MIT
// The accessibility events the input box sends: replayed on its text they
// give its text after every key, a selection's end told as a line edit
// tells it, and its focus told before its selection.
#include "platform/edit/edit.h"
#include "platform/edit/edit_events_held.h"
#include "ui/Unit1.h"

#include <QLineEdit>

#include "tests/qt_test_main.h"
#include "tests/support/accessibility_events.h"
#include "tests/support/deadline.h"

#include <QAccessible>
#include <QtTest>

#include <algorithm>
#include <string>
#include <vector>

using namespace accessibility_events;

class TestEditEvents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(CatchFromNowOn(), "accessibility is off: run me on X with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
    }

    void init() { Events.clear(); }

    // A screen reader keeps its copy of the input box's text from the
    // events: replayed on the text before, they give the text after every
    // key, and the last caret event names where the caret is.
    void theInputBoxsEventsReplayToItsText_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys"); // typed; '<' Backspace, '>' Delete, '*' Ctrl+A, '^' Home, '$' End, 'z' Ctrl+Z
        QTest::newRow("typing after the start text") << "5" << "$0";
        QTest::newRow("select all and type") << "5" << "*100";
        QTest::newRow("backspaces and deletes") << "12345" << "$<<^>9";
        QTest::newRow("undo of typing over a selection") << "7" << "*42z";
    }

    void theInputBoxsEventsReplayToItsText()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QWidget window;
        auto* box = new platform::TEdit(start, &window);
        QVERIFY(ShowFocused(window, box));
        QString copy = box->text();
        for (const QChar key : keys) {
            Events.clear();
            CaretEvents.clear();
            switch (key.unicode()) {
            case '<': QTest::keyClick(box, Qt::Key_Backspace); break;
            case '>': QTest::keyClick(box, Qt::Key_Delete); break;
            case '*': QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); break;
            case '^': QTest::keyClick(box, Qt::Key_Home); break;
            case '$': QTest::keyClick(box, Qt::Key_End); break;
            case 'z': QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); break;
            default: QTest::keyClicks(box, QString(key));
            }
            for (const Told& told : Events) {
                if (told.type == QAccessible::ObjectShow)
                    continue;
                QCOMPARE(copy.mid(told.position, told.removed.size()), told.removed);
                copy.replace(told.position, told.removed.size(), told.inserted);
            }
            QCOMPARE(copy, box->text());
            if (!CaretEvents.empty())
                QCOMPARE(CaretEvents.back(), box->cursorPosition());
        }
    }

    // Taking the focus by Tab, the input box selects its text and says so
    // before Qt says it has the focus; screen readers get the focus first
    // and the selection only with it, and what the box says once it has
    // the focus, as it is said.
    // What a screen reader is told when a selection ends, in order: a line
    // edit's caret and selection events, the same keys and clicks given to
    // both from a selection of 3 to 5, the caret at 3.
    void theInputBoxTellsASelectionsEndAsALineEdit_data()
    {
        QTest::addColumn<QString>("step");
        for (const char* step : {"Right", "Left", "BackSpace", "type", "Ctrl+K", "click", "Shift+Right"})
            QTest::newRow(step) << QString::fromLatin1(step);
    }

    void theInputBoxTellsASelectionsEndAsALineEdit()
    {
        QFETCH(QString, step);
        QString told[2];
        for (const bool ours : {false, true}) {
            QWidget window;
            const QString start = QStringLiteral("12345");
            QWidget* box = ours ? static_cast<QWidget*>(new platform::TEdit(start, &window))
                                : static_cast<QWidget*>(new QLineEdit(start, &window));
            QVERIFY(ShowFocused(window, box));
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
            QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
            FocusAndCaret.clear();
            if (step == u"Right")
                QTest::keyClick(box, Qt::Key_Right);
            else if (step == u"Left")
                QTest::keyClick(box, Qt::Key_Left);
            else if (step == u"BackSpace")
                QTest::keyClick(box, Qt::Key_Backspace);
            else if (step == u"type")
                QTest::keyClicks(box, QStringLiteral("7"));
            else if (step == u"Ctrl+K")
                QTest::keyClick(box, Qt::Key_K, Qt::ControlModifier);
            else if (step == u"click")
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, box->height() / 2));
            else
                QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
            // The kinds and the caret each gives: what the accessibility
            // bridge passes on.
            for (const Sent& sent : FocusAndCaret)
                if (sent.object == box)
                    told[ours] += QStringLiteral("%1 at %2; ")
                                      .arg(sent.type == QAccessible::TextCaretMoved ? "caret" : "selection")
                                      .arg(sent.caret);
        }
        QCOMPARE(told[1], told[0]);
    }

    void theInputBoxsFocusIsToldBeforeItsSelection()
    {
        TForm1 form;
        form.show();
        QVERIFY(deadline::WaitForActive(&form));
        QWidget* before = form.Edit1->previousInFocusChain();
        before->setFocus(Qt::OtherFocusReason);
        QVERIFY(deadline::WaitFor([before] { return before->hasFocus(); }));
        FocusAndCaret.clear();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(form.Edit1->hasFocus());
        QTest::keyClick(form.Edit1, Qt::Key_Left, Qt::ShiftModifier);

        auto ofTheBox = [&form](const Sent& sent) { return sent.object == form.Edit1; };
        const auto focus = std::find_if(FocusAndCaret.begin(), FocusAndCaret.end(),
                                        [&](const Sent& sent) { return ofTheBox(sent) && sent.type == QAccessible::Focus; });
        QVERIFY(focus != FocusAndCaret.end());
        // (Without that order there is nothing to hold back.)
        QVERIFY(std::any_of(FocusAndCaret.begin(), focus, ofTheBox));

        std::vector<QAccessible::Event> told;
        for (const Sent& sent : FocusAndCaret) {
            bool held;
            if (sent.type == QAccessible::TextSelectionChanged) {
                QAccessibleTextSelectionEvent event(sent.object, sent.start, sent.end);
                event.setCursorPosition(sent.caret);
                held = platform::HeldFromScreenReaders(&event);
            } else if (sent.type == QAccessible::TextCaretMoved) {
                QAccessibleTextCursorEvent event(sent.object, sent.caret);
                held = platform::HeldFromScreenReaders(&event);
            } else {
                QAccessibleEvent event(sent.object, sent.type);
                held = platform::HeldFromScreenReaders(&event);
            }
            if (!held && ofTheBox(sent))
                told.push_back(sent.type);
        }
        QVERIFY(!told.empty());
        QCOMPARE(told.front(), QAccessible::Focus);
        // Shift+Left, after the focus, is told.
        QVERIFY(std::count(told.begin(), told.end(), QAccessible::TextSelectionChanged) >= 1);
    }
};

ORDANEX_QTEST_MAIN(TestEditEvents)
#include "test_edit_events.moc"
