// SPDX-License-Identifier: MIT
// The stored layout with whatever fonts this machine has: every caption
// keeps inside the room the layout gives it. ctest runs this with the
// system's fonts, with Carlito hidden and with DejaVu alone, at scale 1 and
// 2; with ORDANEX_SCREENSHOTS set it leaves a picture of the window there.
#include "ui/Unit1.h"

#include "platform/dialogs.h"
#include "tests/support/dialog_answerer.h"
#include "platform/edit/edit.h"
#include "platform/memo/memo.h"
#include "tests/qt_test_main.h"
#include "tests/support/deadline.h"

#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Builds a real TForm1 for the test, measures its captions with the fonts the form picked and
// compares them with the controls' actual geometry. The checks run on the start-up captions first,
// then again after a click with 100, which gives Label2 its longest text. Geometry is read only
// after that click, so the overlap checks see Label2 at its widest.
class TestFormLayout : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;
    std::unique_ptr<dialog_answerer::Answerer> answerer;

    void Click(const QString& input)
    {
        form->Edit1->setText(input);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    }

    // A failed QVERIFY2 returns from this helper only: the test is marked failed, but the caller
    // goes on with its next step.
    void LabelsHoldTheirCaptions()
    {
        for (QLabel* label : {form->Label1, form->Label2, form->Label3}) {
            const QSize caption = QFontMetrics(label->font()).size(Qt::TextSingleLine, label->text());
            QVERIFY2(label->width() >= caption.width() && label->height() >= caption.height(),
                     qPrintable(label->objectName() + " is smaller than its caption"));
        }
    }

private slots:
    void init()
    {
        // Made before the form and released after it, so the answerer is there for the form's
        // whole life.
        answerer = std::make_unique<dialog_answerer::Answerer>([](const platform::DialogRequest&) {});
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(deadline::WaitForExposed(form.get()));
    }

    void cleanup()
    {
        form.reset();
        answerer.reset();
    }

    void everyCaptionFitsItsRoom()
    {
        // QFontInfo tells which font was really matched, where form->font() holds only what was
        // asked for.
        const QFontInfo font(form->font());
        qInfo("form font: %s, %d px", qPrintable(font.family()), font.pixelSize());
        LabelsHoldTheirCaptions();
        // The widest count the window can show.
        Click(QStringLiteral("100"));
        QCOMPARE(form->Label2->text(), QStringLiteral("3045 Rational numbers found"));
        LabelsHoldTheirCaptions();

        const QRect label1 = form->Label1->geometry();
        const QRect label2 = form->Label2->geometry();
        const QRect label3 = form->Label3->geometry();
        // QRect::right() is x + width - 1, so with Edit1 at 272 a label ending at pixel 271 still
        // passes.
        QVERIFY2(label1.right() < form->Edit1->x(), "Label1 runs under Edit1");
        QVERIFY2(!label2.intersects(label3), "Label2 runs into Label3");
        QVERIFY2(label3.bottom() < form->Memo2->y(), "Label3 runs into Memo2");
        const QFontMetrics button(form->Button1->font());
        // 6 px on either side: in the 177 px button the caption may take up to 165.
        QVERIFY2(button.horizontalAdvance(form->Button1->text()) + 12 <= form->Button1->width(),
                 "Button1's caption touches its edges");
        QVERIFY(button.height() < form->Button1->height());
        QVERIFY(QFontMetrics(form->Edit1->font()).height() < form->Edit1->height());

        // The stored positions themselves never move for the font.
        QCOMPARE(form->Edit1->geometry(), QRect(272, 16, 49, 21));
        QCOMPARE(form->Button1->geometry(), QRect(16, 40, 177, 33));
        // Only the corners are fixed for labels, since their sizes follow caption and font.
        QCOMPARE(label1.topLeft(), QPoint(16, 16));
        QCOMPARE(label2.topLeft(), QPoint(16, 96));
        QCOMPARE(label3.topLeft(), QPoint(216, 112));

        const QString shots = qEnvironmentVariable("ORDANEX_SCREENSHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            const QString name = qEnvironmentVariable("ORDANEX_LAYOUT_NAME", QStringLiteral("layout"));
            // A folder that could not be made shows up here, as save() then returns false.
            QVERIFY(form->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png")));
        }
    }
};

ORDANEX_QTEST_MAIN(TestFormLayout)
#include "test_form_layout.moc"
