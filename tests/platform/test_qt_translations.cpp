// SPDX-License-Identifier: MIT
// The standard menus in the desktop's language: run with a German locale
// (LANGUAGE=de), the input box's and the memos' menus hold the words of
// Qt's own line edit and read-only text view, as Qt translates them, while
// the program's own captions stay as they are.
#include "platform/edit/edit.h"
#include "platform/memo/memo.h"
#include "tests/qt_test_main.h"
#include "tests/support/menu_entries.h"
#include "ui/Unit1.h"

#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using menu_entries::Entries;

class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
            QSKIP("Qt's German translation is not installed (qt6-translations-l10n)");
        QVERIFY2(QLocale::system().uiLanguages().value(0).startsWith(u"de"), "run me with LANGUAGE=de");
    }

    void theMemosMenuIsAReadOnlyTextViews_data()
    {
        QTest::addColumn<int>("selected");
        QTest::newRow("nothing selected") << 0;
        QTest::newRow("a fraction selected") << 5;
    }

    void theMemosMenuIsAReadOnlyTextViews()
    {
        QFETCH(int, selected);
        const QString text = QStringLiteral("(1/2)   (1/3)");
        platform::TMemo memo;
        memo.SetText(text.toStdString());
        memo.SetSelection(0, selected);
        QPlainTextEdit view;
        view.setReadOnly(true);
        view.setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        view.setPlainText(text);
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(selected, QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
        const std::unique_ptr<QMenu> ours = memo.CreateContextMenu();
        const std::unique_ptr<QMenu> qts(view.createStandardContextMenu());
        QCOMPARE(Entries(*ours), Entries(*qts));
        QVERIFY2(Entries(*qts).join(u' ').contains(u"Alles"), "Qt's text view speaks no German here");
    }

    void theInputBoxsMenuIsALineEdits()
    {
        platform::TEdit box(QStringLiteral("100 7"));
        QLineEdit line(QStringLiteral("100 7"));
        box.setSelection(1, 2);
        line.setSelection(1, 2);
        const std::unique_ptr<QMenu> ours = box.CreateContextMenu();
        const std::unique_ptr<QMenu> qts(line.createStandardContextMenu());
        QCOMPARE(Entries(*ours), Entries(*qts));
        QVERIFY2(Entries(*qts).join(u' ').contains(u"Alles"), "Qt's line edit speaks no German here");
    }

    // The window's own words are the program's, in any language.
    void theFormsCaptionsStayAsTheyAre()
    {
        TForm1 form;
        QCOMPARE(form.Button1->text(), QStringLiteral("Click here to show the rationals"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Ordanex"));
    }
};

ORDANEX_QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
