// SPDX-License-Identifier: MIT
// A memo's selections against a read-only QPlainTextEdit's, on the platform
// the test runs on: the same keys select the same text and leave it in the
// X primary selection, where the platform has one (ctest runs this offscreen
// and on an Xvfb of its own). The memo's own rules are not compared: its
// rows are its own, and Tab moves the focus on.
#include "platform/memo/memo.h"
#include "tests/platform/memo/memo_and_text_view.h"
#include "tests/qt_test_main.h"
#include "tests/support/deadline.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QtTest>

#include <string>

using platform::TMemo;
using platform::test::MemoAndTextView;
using platform::test::Primary;

namespace {

const std::string Rows = "(0/1)   \n(1/1)   (1/2)   (1/3)   \n(2/3)   \n";

// Into the primary selection, so that a key that leaves it alone shows.
void SetPrimary(const QString& text)
{
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

bool Focus(QWidget* widget)
{
    widget->window()->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    return deadline::WaitForActive(widget->window()) && deadline::WaitFor([widget] { return widget->hasFocus(); });
}

} // namespace

class TestMemoSelection : public QObject {
    Q_OBJECT

private slots:
    void keysSelectAsAReadOnlyTextViewDoes_data()
    {
        QTest::addColumn<QList<QKeyCombination>>("keys");
        using K = QKeyCombination;
        const auto shift = Qt::ShiftModifier;
        const auto ctrl = Qt::ControlModifier;
        QTest::newRow("select all") << QList<K>{K(ctrl, Qt::Key_A)};
        QTest::newRow("a line down") << QList<K>{K(ctrl, Qt::Key_Home), K(shift, Qt::Key_Down)};
        QTest::newRow("to the line's end") << QList<K>{K(ctrl, Qt::Key_Home), K(Qt::Key_Down), K(shift, Qt::Key_End)};
        QTest::newRow("to the text's end") << QList<K>{K(ctrl, Qt::Key_Home), K(ctrl | shift, Qt::Key_End)};
        QTest::newRow("characters") << QList<K>{K(ctrl, Qt::Key_Home), K(shift, Qt::Key_Right), K(shift, Qt::Key_Right)};
        QTest::newRow("back from the end") << QList<K>{K(ctrl, Qt::Key_End), K(shift, Qt::Key_Up), K(shift, Qt::Key_Left)};
        QTest::newRow("a move without Shift leaves it")
            << QList<K>{K(ctrl, Qt::Key_Home), K(shift, Qt::Key_Down), K(Qt::Key_Down)};
    }

    void keysSelectAsAReadOnlyTextViewDoes()
    {
        QFETCH(QList<QKeyCombination>, keys);
        MemoAndTextView pair(Rows, QSize(300, 120));
        TMemo* memo = pair.memo;
        QPlainTextEdit* view = pair.view;
        QVERIFY(deadline::WaitForExposed(&pair.window));
        QString primary[2], selected[2];
        for (QWidget* widget : {static_cast<QWidget*>(view), static_cast<QWidget*>(memo)}) {
            const bool isMemo = widget == memo;
            SetPrimary(QStringLiteral("before"));
            QVERIFY(Focus(widget));
            for (const QKeyCombination key : keys)
                QTest::keyClick(widget, key.key(), key.keyboardModifiers());
            primary[isMemo] = Primary();
            selected[isMemo] = isMemo ? memo->SelectedText()
                                      : view->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
        }
        QCOMPARE(selected[1], selected[0]);
        QCOMPARE(primary[1], primary[0]);
    }
};

ORDANEX_QTEST_MAIN(TestMemoSelection)
#include "test_memo_selection.moc"
