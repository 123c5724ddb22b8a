// SPDX-License-Identifier: MIT
// What screen readers get of the input box through its accessible
// interface: every unit at every offset in and around the text, against a
// plain reading of the units; edits with offsets far outside the text kept
// inside it, and refused while the box takes no input; where its characters
// stand, against the box's own hit testing.
#include "tests/qt_test_main.h"
#include "tests/support/accessible_units_check.h"
#include "tests/support/text_units_model.h"
#include "platform/edit/edit.h"
#include "platform/text/text_range_geometry.h"
#include "tests/support/deadline.h"

#include <QAccessible>
#include <QVBoxLayout>
#include <QtTest>

#include <climits>
#include <optional>
#include <string>

using platform::TEdit;
using platform::TextSpan;
using accessible_units_check::Answer;
using accessible_units_check::Expect;
using platform::TextUnit;

namespace {

// The interface belongs to Qt's accessibility cache, which makes it on the first query and drops
// it with the widget: callers must not delete it, nor use it after the edit is gone.
QAccessibleTextInterface* Text(TEdit& edit)
{
    return QAccessible::queryAccessibleInterface(&edit)->textInterface();
}

QAccessibleEditableTextInterface* Editable(TEdit& edit)
{
    return QAccessible::queryAccessibleInterface(&edit)->editableTextInterface();
}

} // namespace

// A slot whose name ends in _data fills the rows for the slot of the same name, which then runs
// once per row with a fresh box, so no row sees another's text, caret or selection. Only the two
// tests of where characters stand show a window, since rectangles on the screen need a box that
// has been laid out; the others work on a box that is never shown.
class TestEditAccessible : public QObject {
    Q_OBJECT

private slots:
    void everyUnitAtEveryOffset_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("the start text") << "5";
        QTest::newRow("blanks before a number") << "   7";
        QTest::newRow("a number and a blank") << "5 ";
        QTest::newRow("words") << "$A  and 12";
        QTest::newRow("a tab") << "\t5";
    }

    // Every request answers, outside the text too (-1 is the end, -2 the
    // caret, as for Qt's own line edit, whose units loop for ever at the end
    // of "5").
    void everyUnitAtEveryOffset()
    {
        QFETCH(QString, text);
        // The length of this UTF-8 copy serves as an offset into the QString as well, which holds
        // only while each character takes one byte: a row with other than ASCII text would put the
        // two out of step.
        const std::string model = text.toStdString();
        TEdit edit(text);
        // With the caret in the middle, -2 gives another answer than -1 wherever the text isn't
        // empty: in "$A  and 12", of 10 characters, -2 means offset 5 and -1 means 10.
        edit.setCursorPosition(static_cast<int>(model.size()) / 2);
        QAccessibleTextInterface* accessible = Text(edit);
        QVERIFY(accessible);
        const int length = static_cast<int>(model.size());
        for (const auto& [boundary, unit] : accessible_units_check::Boundaries()) {
            for (int offset = -3; offset <= length + 3; ++offset) {
                const int meant = offset == -1 ? length : offset == -2 ? edit.cursorPosition() : offset;
                // The offset just past the last character still counts as inside. For "5", offsets
                // 0 and 1 are looked up in the model, while -3, 2, 3 and 4 must get the empty
                // expectation.
                const bool outside = meant < 0 || meant > length;
                const auto expected =
                    outside ? text_units_model::Expected{} : text_units_model::Lookup(model, meant, unit);
                // Shared by the three requests below, so each of them has to write both: one that
                // left them alone would be compared with the bounds of the answer before it.
                int start = 0;
                int end = 0;
                const QString at = accessible->textAtOffset(offset, boundary, &start, &end);
                QCOMPARE(Answer(at, start, end), Expect(model, expected.at));
                const QString before = accessible->textBeforeOffset(offset, boundary, &start, &end);
                QCOMPARE(Answer(before, start, end), Expect(model, expected.before));
                const QString after = accessible->textAfterOffset(offset, boundary, &start, &end);
                QCOMPARE(Answer(after, start, end), Expect(model, expected.after));
            }
        }
    }

    void editsStayInsideTheText_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // Each row starts from "15", so offsets are kept within 0 to 2. Insertions read only the
        // start, deletions no text, and "set" neither offset; the values in those columns are
        // fillers.
        QTest::newRow("insert inside") << "insert" << 1 << 0 << "0" << "105";
        QTest::newRow("insert far past the end") << "insert" << 696079304 << 0 << "7" << "157";
        QTest::newRow("insert before the start") << "insert" << -5 << 0 << "7" << "715";
        QTest::newRow("insert at the largest offset") << "insert" << INT_MAX << 0 << "9" << "159";
        QTest::newRow("delete inside") << "delete" << 0 << 1 << "" << "5";
        QTest::newRow("delete past both ends") << "delete" << -9 << INT_MAX << "" << "";
        // Ends given in the wrong order are swapped, not refused: 2 to 1 deletes the "5" between
        // them and leaves "1".
        QTest::newRow("delete backwards") << "delete" << 2 << 1 << "" << "1";
        // Both ends come down to 2, the end of the text, which leaves an empty range and so
        // nothing to delete.
        QTest::newRow("delete outside the text") << "delete" << 7 << 9 << "" << "15";
        QTest::newRow("replace past the end") << "replace" << 1 << 100 << "00" << "100";
        QTest::newRow("replace before the start") << "replace" << -4 << 1 << "2" << "25";
        QTest::newRow("the whole text") << "set" << 0 << 0 << "100" << "100";
    }

    // An insertion far past the end is not padded up to its offset, as Qt's
    // own line edit does: a client could make the program allocate
    // gigabytes.
    void editsStayInsideTheText()
    {
        QFETCH(QString, operation);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, text);
        QFETCH(QString, result);
        TEdit edit(QStringLiteral("15"));
        QAccessibleEditableTextInterface* editable = Editable(edit);
        QVERIFY(editable);
        if (operation == u"insert")
            editable->insertText(start, text);
        else if (operation == u"delete")
            editable->deleteText(start, end);
        else if (operation == u"replace")
            editable->replaceText(start, end, text);
        else
            QAccessible::queryAccessibleInterface(&edit)->setText(QAccessible::Value, text);
        QCOMPARE(edit.text(), result);
    }

    void anEditKeepsTheLengthLimit()
    {
        TEdit edit(QStringLiteral("15"));
        edit.setMaxLength(4);
        // Two characters are there and four allowed, so only two of the four zeros go in. The
        // inserted text is what gets cut, not the "5" after it: "1", "00", "5".
        Editable(edit)->insertText(1, QStringLiteral("0000"));
        QCOMPARE(edit.text(), QStringLiteral("1005"));
    }

    void selectionAndCaretStayInsideTheText()
    {
        TEdit edit(QStringLiteral("100"));
        QAccessibleTextInterface* text = Text(edit);
        // The first argument is the number of the selection, not an offset; the range from -7 to
        // INT_MAX must come back as 0 to 3.
        text->setSelection(0, -7, INT_MAX);
        int start = 0;
        int end = 0;
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, 3));
        text->setCursorPosition(INT_MAX);
        QCOMPARE(text->cursorPosition(), 3);
        text->setCursorPosition(INT_MIN);
        QCOMPARE(text->cursorPosition(), 0);
        QCOMPARE(text->text(-5, INT_MAX), QStringLiteral("100"));
        // Reading backwards gives nothing, whereas deleteText swaps such ends.
        QCOMPARE(text->text(2, 1), QString());
    }

    void noEditWhileTheBoxTakesNoInput_data()
    {
        QTest::addColumn<bool>("windowDisabled");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("the window disabled, as behind a message") << true << false;
        QTest::newRow("read-only") << false << true;
    }

    void noEditWhileTheBoxTakesNoInput()
    {
        QFETCH(bool, windowDisabled);
        QFETCH(bool, readOnly);
        QWidget window;
        auto* edit = new TEdit(QStringLiteral("5"), &window);
        edit->setReadOnly(readOnly);
        // Disabling the parent disables the box with it, though the box itself was never told to
        // be disabled.
        window.setEnabled(!windowDisabled);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
        accessible->editableTextInterface()->insertText(0, QStringLiteral("9"));
        accessible->editableTextInterface()->deleteText(0, 1);
        accessible->editableTextInterface()->replaceText(0, 1, QStringLiteral("7"));
        accessible->setText(QAccessible::Value, QStringLiteral("100"));
        QCOMPARE(edit->text(), QStringLiteral("5"));
        QCOMPARE(accessible->state().disabled, windowDisabled);
        QCOMPARE(accessible->state().readOnly, readOnly);
        // The same interface must take the edit once both causes are lifted: the refusal follows
        // the box's present state, and the text stayed "5" above because of that state, not
        // because setText does nothing.
        window.setEnabled(true);
        edit->setReadOnly(false);
        accessible->setText(QAccessible::Value, QStringLiteral("100"));
        QCOMPARE(edit->text(), QStringLiteral("100"));
    }

    void charactersStandWhereTheBoxFindsThem_data()
    {
        QTest::addColumn<int>("caret");
        // The text below has 13 characters, so 13 is the end, and 6 falls between its two
        // adjoining blanks.
        QTest::newRow("the caret at the start") << 0;
        QTest::newRow("the caret in the middle") << 6;
        QTest::newRow("the caret at the end") << 13;
    }

    // The box's own hit testing, which knows nothing of the accessible
    // interface, finds each character inside the rectangle it is given.
    void charactersStandWhereTheBoxFindsThem()
    {
        QFETCH(int, caret);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new TEdit(QStringLiteral("(1/7)  $A 100"), &window);
        layout->addWidget(edit);
        window.resize(300, 60);
        window.show();
        // Before this the layout may not have placed the box, and the mapping to and from the
        // screen would not be settled.
        QVERIFY(deadline::WaitForExposed(&window));
        edit->setCursorPosition(caret);
        QAccessibleTextInterface* text = Text(*edit);
        QRect all;
        for (int k = 0; k < text->characterCount(); ++k) {
            const QRect rect = text->characterRect(k);
            QVERIFY2(!rect.isEmpty(), qPrintable(QString::number(k)));
            // Character rectangles are in screen coordinates, the box's hit testing in its own.
            // The point lies a quarter of the way across, not in the middle, so that a search for
            // the nearest gap between characters still gives k and not k + 1.
            const QPoint inside = edit->mapFromGlobal(QPoint(rect.x() + rect.width() / 4, rect.center().y()));
            QCOMPARE(edit->cursorPositionAt(inside), k);
            QCOMPARE(text->offsetAtPoint(edit->mapToGlobal(inside)), k);
            all |= rect;
        }
        // Here -1 is no shorthand for the end, as it is for the text units: no character stands
        // there, so the rectangle is null.
        QCOMPARE(text->characterRect(-1), QRect());
        QCOMPARE(text->characterRect(INT_MAX), QRect());
        // The range geometry is a second interface of the same object, reached by a cast across
        // from the text interface.
        const auto* range = dynamic_cast<const platform::TextRangeGeometry*>(text);
        QVERIFY(range);
        // The end is cut to the text's length, so the range covers just the characters united in
        // the loop; a range whose start lies after its end gives a null rectangle.
        QCOMPARE(range->RangeRect(0, INT_MAX), all);
        QCOMPARE(range->RangeRect(3, 2), QRect());
    }

    void aPairsSecondHalfStandsInThePairsBox_data()
    {
        QTest::addColumn<QString>("text");
        // This character lies beyond U+FFFF and so takes two units: in the first row the accented
        // letter is unit 0 and the pair units 1 and 2.
        const QString smile = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("a pair last") << QStringLiteral("\u00e9") + smile;
        QTest::newRow("a pair first") << smile + QStringLiteral("a");
        QTest::newRow("two pairs") << smile + smile;
    }

    // Offsets count UTF-16 units: either half of a surrogate pair stands in
    // the pair's box, and a range that ends after the pair covers it.
    void aPairsSecondHalfStandsInThePairsBox()
    {
        QFETCH(QString, text);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new TEdit(text, &window);
        layout->addWidget(edit);
        window.resize(300, 60);
        window.show();
        QVERIFY(deadline::WaitForExposed(&window));
        QAccessibleTextInterface* accessible = Text(*edit);
        const auto* range = dynamic_cast<const platform::TextRangeGeometry*>(accessible);
        QVERIFY(range);
        QRect all;
        for (int k = 0; k < text.size(); ++k) {
            const QRect rect = accessible->characterRect(k);
            QVERIFY2(!rect.isEmpty(), qPrintable(QString::number(k)));
            // A low surrogate in these rows follows its high one, so k - 1 is never below 0.
            if (text.at(k).isLowSurrogate())
                QCOMPARE(rect, accessible->characterRect(k - 1));
            // A range of one unit gives the whole pair's box even when that unit is half a pair.
            QCOMPARE(range->RangeRect(k, k + 1), rect);
            all |= rect;
            // A range may also end between the halves: in the first row, at k = 1, units 0 to 2
            // must already cover the letter and the whole pair, and k = 2 adds nothing.
            QCOMPARE(range->RangeRect(0, k + 1), all);
        }
    }
};

ORDANEX_QTEST_MAIN(TestEditAccessible)
#include "test_edit_accessible.moc"
