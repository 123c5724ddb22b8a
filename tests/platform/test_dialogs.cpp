// SPDX-License-Identifier: MIT
#include "platform/application.h"
#include "platform/dialogs.h"
#include "tests/support/dialog_answerer.h"
#include "tests/qt_test_main.h"
#include "tests/support/deadline.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <optional>
#include <stdexcept>

using platform::DialogKind;
using platform::DialogRequest;

Q_DECLARE_METATYPE(Qt::Key)

namespace {

// Runs `inspect` on the modal dialog as soon as it is open, then closes it
// with `key`. A dialog that does not close is closed after a while so that
// the test fails instead of hanging.
void AnswerNextDialog(std::function<void(QMessageBox*)> inspect, Qt::Key key)
{
    QTimer::singleShot(0, [inspect, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY2(box, "no modal message box is open");
        inspect(box);
        QPointer<QMessageBox> guard(box);
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(target, key);
        QTimer::singleShot(2000, [guard] {
            if (guard && guard->isVisible()) {
                guard->done(0);
                QFAIL("the key did not close the dialog");
            }
        });
    });
}

QString WithoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void title_isTheProgramFileName()
    {
        QCOMPARE(platform::ApplicationTitle(), QStringLiteral("test_dialogs"));
    }

    void realMessage_closesWithKey_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Enter") << Qt::Key_Return;
        QTest::newRow("Esc") << Qt::Key_Escape;
        QTest::newRow("Space") << Qt::Key_Space;
    }

    void realMessage_closesWithKey()
    {
        QFETCH(Qt::Key, key);
        bool inspected = false;
        AnswerNextDialog(
            [&](QMessageBox* box) {
                QCOMPARE(box->windowTitle(), QStringLiteral("test_dialogs"));
                QCOMPARE(box->text(), QStringLiteral("Please correct the data"));
                QCOMPARE(box->icon(), QMessageBox::NoIcon);
                QCOMPARE(box->windowModality(), Qt::ApplicationModal);
                const QList<QAbstractButton*> buttons = box->buttons();
                QCOMPARE(buttons.size(), 1);
                QCOMPARE(WithoutMnemonic(buttons.first()->text()), QStringLiteral("OK"));
                QCOMPARE(box->defaultButton(), buttons.first());
                QCOMPARE(box->escapeButton(), buttons.first());
                QCOMPARE(box->focusWidget(), buttons.first());
                const QRect screen = box->screen()->availableGeometry();
                QVERIFY((box->frameGeometry().center() - screen.center()).manhattanLength() <= 2);
                // Reached only when every check above held: a failed one
                // returns from here, and the test fails on `inspected`.
                inspected = true;
            },
            key);
        platform::ShowMessage(QStringLiteral("Please correct the data"));
        QVERIFY(inspected);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void realDialog_belongsToTheActiveWindowWhichItDisables()
    {
        // An off-centre window with the focus in a box of its own.
        QWidget window;
        window.setGeometry(10, 10, 300, 200);
        auto* edit = new QLineEdit(&window);
        new QPushButton(QStringLiteral("Press"), &window);
        window.show();
        QVERIFY(deadline::WaitForActive(&window));
        edit->setFocus();
        QCOMPARE(QApplication::focusWidget(), edit);
        bool inspected = false;
        AnswerNextDialog(
            [&](QMessageBox* box) {
                QVERIFY(box->windowHandle());
                QCOMPARE(box->windowHandle()->transientParent(), window.windowHandle());
                QVERIFY(!(box->windowFlags() & Qt::WindowMinimizeButtonHint));
                QVERIFY(!(box->windowFlags() & Qt::WindowMaximizeButtonHint));
                QVERIFY(box->windowFlags() & Qt::WindowCloseButtonHint);
                QVERIFY(box->isEnabled());
                // The window behind, as mouse, keys and screen readers find it.
                QVERIFY(!window.isEnabled());
                for (QWidget* control : window.findChildren<QWidget*>())
                    QVERIFY(QAccessible::queryAccessibleInterface(control)->state().disabled);
                const QRect screen = box->screen()->availableGeometry();
                QVERIFY((box->frameGeometry().center() - screen.center()).manhattanLength() <= 2);
                // Reached only when every check above held: a failed one
                // returns from here, and the test fails on `inspected`.
                inspected = true;
            },
            Qt::Key_Return);
        platform::ShowMessage(QStringLiteral("please, enter a number between 1 and 100"));
        QVERIFY(inspected);
        QVERIFY(window.isEnabled());
        QVERIFY(!QAccessible::queryAccessibleInterface(edit)->state().disabled);
        // The window's focus is back in its box, for when the window system
        // activates it again (the desktop test sees that happen).
        QCOMPARE(window.focusWidget(), edit);
    }

    void handledDialog_disablesTheWindowsToo()
    {
        QWidget window;
        window.show();
        QVERIFY(deadline::WaitForExposed(&window));
        std::optional<bool> enabledDuring;
        const dialog_answerer::Answerer answerer([&](const DialogRequest&) { enabledDuring = window.isEnabled(); });
        platform::RunEventHandler([] { throw std::runtime_error("Text exceeds memo capacity"); });
        QCOMPARE(enabledDuring, std::optional(false));
        QVERIFY(window.isEnabled());
    }

    void realExceptionDisplay_hasStopIconAndDot()
    {
        bool inspected = false;
        AnswerNextDialog(
            [&](QMessageBox* box) {
                QCOMPARE(box->windowTitle(), QStringLiteral("test_dialogs"));
                QCOMPARE(box->icon(), QMessageBox::Critical);
                QCOMPARE(box->text(), QStringLiteral("Text exceeds memo capacity."));
                QCOMPARE(box->buttons().size(), 1);
                QCOMPARE(WithoutMnemonic(box->buttons().first()->text()), QStringLiteral("OK"));
                // Reached only when every check above held: a failed one
                // returns from here, and the test fails on `inspected`.
                inspected = true;
            },
            Qt::Key_Return);
        platform::ShowException(std::runtime_error("Text exceeds memo capacity"));
        QVERIFY(inspected);
    }

    void exceptionDisplayText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Text exceeds memo capacity" << "Text exceeds memo capacity.";
        QTest::newRow("digit") << "code 3" << "code 3.";
        QTest::newRow("question mark sorts above the dot") << "Why?" << "Why?.";
        QTest::newRow("dot already") << "Done." << "Done.";
        QTest::newRow("exclamation sorts below") << "Stop!" << "Stop!";
        QTest::newRow("parenthesis sorts below") << "(5/6)" << "(5/6)";
        QTest::newRow("empty") << "" << "";
    }

    void exceptionDisplayText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(platform::ExceptionDisplayText(message), shown);
    }

    void eventHandlerException_isShownAndTheProgramGoesOn()
    {
        std::optional<DialogRequest> shown;
        const dialog_answerer::Answerer answerer([&](const DialogRequest& request) { shown = request; });
        platform::RunEventHandler([] { throw std::runtime_error("Text exceeds memo capacity"); });
        QVERIFY(shown);
        QCOMPARE(shown->kind, DialogKind::Exception);
        QCOMPARE(shown->caption, QStringLiteral("test_dialogs"));
        QCOMPARE(shown->text, QStringLiteral("Text exceeds memo capacity."));
    }

    void exceptionEscapingAnEvent_isCaughtByTheApplication()
    {
        class Throwing : public QObject {
        public:
            bool event(QEvent* e) override
            {
                if (e->type() == QEvent::User)
                    throw std::runtime_error("from an event");
                return QObject::event(e);
            }
        } receiver;
        std::optional<DialogRequest> shown;
        const dialog_answerer::Answerer answerer([&](const DialogRequest& request) { shown = request; });
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&receiver, &event);
        QVERIFY(shown);
        QCOMPARE(shown->text, QStringLiteral("from an event."));
    }
};

ORDANEX_QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
