// SPDX-License-Identifier: MIT
// The accessibility events a memo and the input box send, and the form's
// count, caught as Qt hands them to the platform. Qt sends them only with accessibility on, which needs a real
// display: ctest runs this on an Xvfb of its own (scripts/on-xvfb.sh).
#include "platform/announcer.h"
#include "platform/edit/edit.h"
#include "platform/edit/edit_events_held.h"
#include "platform/memo/memo.h"
#include "ui/Unit1.h"
#include "tests/qt_test_main.h"
#include "tests/support/deadline.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <string>
#include <vector>

using platform::MemoUpdate;
using platform::TMemo;

namespace {

struct Told {
    QAccessible::Event type;
    int position;
    QString removed;
    QString inserted;
};

std::vector<Told> Events;
// Where caret and selection events put the caret.
std::vector<int> CaretEvents;

// Focus, caret and selection events in the order Qt sends them, to be put
// to the input box's rule on what screen readers are spared.
struct Sent {
    QAccessible::Event type;
    QObject* object;
    int start, end, caret;
};
std::vector<Sent> FocusAndCaret;

void Catch(QAccessibleEvent* event)
{
    switch (event->type()) {
    case QAccessible::Focus:
        FocusAndCaret.push_back({event->type(), event->object(), 0, 0, 0});
        break;
    case QAccessible::TextInserted: {
        const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        Events.push_back({e->type(), e->changePosition(), {}, e->textInserted()});
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        Events.push_back({e->type(), e->changePosition(), e->textRemoved(), {}});
        break;
    }
    case QAccessible::TextUpdated: {
        const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        Events.push_back({e->type(), e->changePosition(), e->textRemoved(), e->textInserted()});
        break;
    }
    case QAccessible::TextCaretMoved: {
        const int caret = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        CaretEvents.push_back(caret);
        FocusAndCaret.push_back({event->type(), event->object(), 0, 0, caret});
        break;
    }
    case QAccessible::TextSelectionChanged: {
        const auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        CaretEvents.push_back(e->cursorPosition());
        FocusAndCaret.push_back({e->type(), e->object(), e->selectionStart(), e->selectionEnd(), e->cursorPosition()});
        break;
    }
    case QAccessible::ObjectShow:
        if (auto* announcer = qobject_cast<platform::TAnnouncer*>(event->object()))
            Events.push_back({event->type(), 0, {}, announcer->accessibleName()});
        break;
    default:
        break;
    }
}

// Shows a box alone in its window, active, the box focused as by a click.
bool ShowFocused(QWidget& window, QWidget* box)
{
    window.resize(200, 40);
    box->setGeometry(4, 4, 150, 26);
    window.show();
    if (!deadline::WaitForActive(&window))
        return false;
    box->setFocus(Qt::MouseFocusReason);
    return deadline::WaitFor([box] { return box->hasFocus(); });
}

} // namespace

class TestMemoEvents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Accessibility comes on once Qt has reached the accessibility bus.
        QVERIFY2(deadline::WaitFor([] { return QAccessible::isActive(); }, 10000),
                 "accessibility is off: run me on X with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
        // In place of the program's own handler, which the application
        // object installed (and which Qt hands back).
        QVERIFY(QAccessible::installUpdateHandler(Catch) != nullptr);
    }

    void init() { Events.clear(); }

    // The count reaches screen readers with every click, also when it is
    // the same as the last one: the user asked again.
    void everyClickAnnouncesItsCount()
    {
        TForm1 form;
        form.show();
        Events.clear();
        for (const char* input : {"5", "5", "7"}) {
            form.Edit1->setText(QString::fromLatin1(input));
            form.Button1->click();
        }
        std::vector<QString> announced;
        for (const Told& told : Events)
            if (told.type == QAccessible::ObjectShow)
                announced.push_back(told.inserted);
        QCOMPARE(announced, (std::vector<QString>{QStringLiteral("11 Rational numbers found"),
                                                  QStringLiteral("11 Rational numbers found"),
                                                  QStringLiteral("19 Rational numbers found")}));
    }

    void anAppendIsOneInsertAtTheOldEnd()
    {
        TMemo memo;
        memo.SetText("  (1/2)");
        Events.clear();
        memo.AppendText("  (1/3)");
        QCOMPARE(Events.size(), std::size_t{1});
        QCOMPARE(Events[0].type, QAccessible::TextInserted);
        QCOMPARE(Events[0].position, 7);
        QCOMPARE(Events[0].inserted, QStringLiteral("  (1/3)"));
    }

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

    // Rows given again inside an update: the same rows tell nothing, other
    // rows tell only the range that differs.
    void rowsAgainTellOnlyWhatDiffers_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("inserted"); // at offset 25; empty for no event
        QTest::newRow("the same rows") << QStringList{"(0/1)   ", "(1/1)   (1/2)   "} << QString();
        QTest::newRow("other rows") << QStringList{"(0/1)   ", "(1/1)   (1/2)   (1/3)   ", ""}
                                    << QStringLiteral("(1/3)   \n");
    }

    void rowsAgainTellOnlyWhatDiffers()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, inserted);
        TMemo memo;
        memo.AddLine("(0/1)   ");
        memo.AddLine("(1/1)   (1/2)   ");
        Events.clear();
        {
            MemoUpdate update(memo);
            memo.Clear();
            for (const QString& row : rows)
                memo.AddLine(row.toStdString());
        }
        if (inserted.isEmpty()) {
            QCOMPARE(Events.size(), std::size_t{0});
            return;
        }
        QCOMPARE(Events.size(), std::size_t{1});
        QCOMPARE(Events[0].type, QAccessible::TextInserted);
        QCOMPARE(Events[0].position, 25);
        QCOMPARE(Events[0].inserted, inserted);
    }

    void aReplacementTellsWhatWentAndWhatCame()
    {
        TMemo memo;
        memo.SetText("(1/2)");
        Events.clear();
        memo.SetText("(1/3)");
        QCOMPARE(Events.size(), std::size_t{1});
        QCOMPARE(Events[0].type, QAccessible::TextUpdated);
        QCOMPARE(Events[0].position, 3);
        QCOMPARE(Events[0].removed, QStringLiteral("2"));
        QCOMPARE(Events[0].inserted, QStringLiteral("3"));
    }
};

ORDANEX_QTEST_MAIN(TestMemoEvents)
#include "test_memo_events.moc"
