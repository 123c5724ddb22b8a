// SPDX-License-Identifier: MIT
// A memo beside Qt's read-only text view, for the tests that hold the one
// to the other: both with the same text and size, one above the other in a
// window of their own, and the X primary selection they leave.
#pragma once

#include "tests/support/primary_selection.h"

#include "platform/memo/memo.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QWidget>

#include <string>

namespace platform::test {

struct MemoAndTextView {
    QWidget window;
    TMemo* memo;
    QPlainTextEdit* view;

    MemoAndTextView(const std::string& text, QSize size)
    {
        memo = new TMemo(&window);
        view = new QPlainTextEdit(&window);
        // Read-only text a keyboard can select, as the memo's, in rows as
        // long as their lines.
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        memo->setGeometry(QRect(QPoint(0, 0), size));
        view->setGeometry(QRect(QPoint(0, size.height() + 10), size));
        memo->SetText(text);
        view->setPlainText(QString::fromStdString(text));
        window.resize(size.width(), 2 * size.height() + 10);
        window.show();
    }
};

using primary_selection::Primary;

} // namespace platform::test
