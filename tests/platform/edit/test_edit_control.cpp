// SPDX-License-Identifier: MIT
// The input box's commands without the box: every one that edits leaves a
// read-only text as it is and tells of no change, while those that read
// (copy, select, move) still work; the same commands on a writable text
// edit it as a line edit does. What the box and Qt's line edit do with
// keys and the mouse, command for command, is test_edit's and
// test_edit_fuzz's.
#include "platform/edit/edit_control.h"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QtTest>

#include <functional>

using platform::EditChange;
using platform::EditControl;
using platform::EditKey;

namespace {

// What the control tells the box.
class Told : public EditControl::Listener {
public:
    int changes = 0;
    int moves = 0;
    void TextChanged(const EditChange& change, bool) override
    {
        changes += !(change.removed.isEmpty() && change.inserted.isEmpty());
    }
    void CaretMoved(int, int) override { ++moves; }
};

using Command = std::function<void(EditControl&)>;

Command Key(EditKey key, const QString& typed = QString())
{
    return [key, typed](EditControl& control) { control.Run(key, typed); };
}

} // namespace

Q_DECLARE_METATYPE(Command)

class TestEditControl : public QObject {
    Q_OBJECT

private:
    // "12 345 6" with "2 3" selected, the caret after it, and one edit to
    // undo; the clipboard holds "xy".
    struct Fixture {
        Told told;
        EditControl control{QString(), [] { return 400; }, told};
        Fixture()
        {
            control.View().SetFont(QFont());
            control.Insert(QStringLiteral("12 345 6"));
            control.SetSelection(1, 3);
            QGuiApplication::clipboard()->setText(QStringLiteral("xy"));
            if (QGuiApplication::clipboard()->supportsSelection())
                QGuiApplication::clipboard()->setText(QStringLiteral("pq"), QClipboard::Selection);
            told = Told();
        }
    };

    static void Commands()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("written"); // the text after it, writable
        const auto row = [](const char* name, Command command, const char* written) {
            QTest::newRow(name) << command << QString::fromLatin1(written);
        };
        row("typing", Key(EditKey::Type, QStringLiteral("x")), "1x45 6");
        row("Backspace", Key(EditKey::Backspace), "145 6");
        row("Delete", Key(EditKey::Delete), "145 6");
        row("Cut", Key(EditKey::Cut), "145 6");
        row("Paste", Key(EditKey::Paste), "1xy45 6");
        row("Undo", Key(EditKey::Undo), "");
        row("delete to the end", Key(EditKey::DeleteToEnd), "12 3");
        row("delete the line", Key(EditKey::DeleteLine), "");
        row("delete a word before", Key(EditKey::DeleteWordBefore),
            platform::WordDeletesTakeSelectionsAlone() ? "145 6" : "1345 6");
        row("insert", [](EditControl& c) { c.Insert(QStringLiteral("z")); }, "1z45 6");
        row("a screen reader's replace", [](EditControl& c) { c.Replace(0, 2, QStringLiteral("9")); }, "9 345 6");
        row("the menu's Delete", [](EditControl& c) { c.DeleteSelection(); }, "145 6");
        row("an input method's commit", [](EditControl& c) { c.Commit(0, 1, QStringLiteral("7")); }, "72 345 6");
    }

private slots:
    void aReadOnlyTextTakesNoEdit_data() { Commands(); }
    void aReadOnlyTextTakesNoEdit()
    {
        QFETCH(Command, command);
        Fixture fixture;
        QVERIFY(fixture.control.SetReadOnly(true));
        command(fixture.control);
        QCOMPARE(fixture.control.Text().Text(), QStringLiteral("12 345 6"));
        QCOMPARE(fixture.told.changes, 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("xy"));
    }

    void aWritableTextTakesEachEdit_data() { Commands(); }
    void aWritableTextTakesEachEdit()
    {
        QFETCH(Command, command);
        QFETCH(QString, written);
        Fixture fixture;
        command(fixture.control);
        QCOMPARE(fixture.control.Text().Text(), written);
        QCOMPARE(fixture.told.changes, 1);
    }

    void aReadOnlyTextStillReads()
    {
        Fixture fixture;
        fixture.control.SetReadOnly(true);
        // Typing into it is the window's, as Enter is.
        QVERIFY(!fixture.control.Run(EditKey::Type, QStringLiteral("x")));
        QVERIFY(!fixture.control.Run(EditKey::None, QString()));
        QVERIFY(fixture.control.Run(EditKey::Copy, QString()));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("2 3"));
        QVERIFY(fixture.control.Run(EditKey::End, QString()));
        QCOMPARE(fixture.control.Text().Caret(), 8);
        QVERIFY(fixture.control.Run(EditKey::SelectAll, QString()));
        QCOMPARE(fixture.control.Text().SelectedText(), QStringLiteral("12 345 6"));
        QCOMPARE(fixture.told.changes, 0);
        QVERIFY(fixture.told.moves >= 2);
    }
};

QTEST_MAIN(TestEditControl)
#include "test_edit_control.moc"
