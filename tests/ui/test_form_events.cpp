// SPDX-License-Identifier: MIT
// What the form tells screen readers of a click: its count, every time.
#include "platform/edit/edit.h"
#include "ui/Unit1.h"

#include <QPushButton>

#include "tests/qt_test_main.h"
#include "tests/support/accessibility_events.h"
#include "tests/support/deadline.h"

#include <QAccessible>
#include <QtTest>

#include <algorithm>
#include <string>
#include <vector>

using namespace accessibility_events;

class TestFormEvents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(CatchFromNowOn(), "accessibility is off: run me on X with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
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
};

ORDANEX_QTEST_MAIN(TestFormEvents)
#include "test_form_events.moc"
