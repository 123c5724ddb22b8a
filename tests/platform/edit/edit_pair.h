// SPDX-License-Identifier: MIT
// The input box beside Qt's own line edit, for the tests that hold the one
// to the other: the pair of widgets, each in a window of its own, and their
// pixels.
#pragma once

#include "platform/edit/edit.h"
#include "tests/support/deadline.h"
#include "tests/support/screen_pixels.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QtTest>

#include <array>

namespace platform::test {

// A line edit and the box, the same size, each in a window of its own so
// that each can hold the focus in turn; or both in one window, where the
// focus goes from one to the other without the window manager (as fast as
// a fuzzer needs, and with no activation racing a grab).
struct Pair {
    using TEdit = platform::TEdit;
    enum Windows { TwoWindows, OneWindow };
    QWidget plainWindow, boxWindow;
    QLineEdit* plain;
    TEdit* box;
    // Takes the focus where the edit is not to have it.
    QWidget* plainOther;
    QWidget* boxOther;

    explicit Pair(const QString& text, QSize size = QSize(49, 21), Windows windows = TwoWindows)
    {
        QWidget* boxParent = windows == OneWindow ? &plainWindow : &boxWindow;
        plain = new QLineEdit(text, &plainWindow);
        box = new TEdit(text, boxParent);
        plainOther = new QWidget(&plainWindow);
        boxOther = new QWidget(boxParent);
        for (QWidget* other : {plainOther, boxOther}) {
            other->setFocusPolicy(Qt::StrongFocus);
            other->setGeometry(0, 0, 1, 1);
        }
        plain->setMaxLength(INT_MAX);
        box->setMaxLength(INT_MAX);
        const int boxTop = windows == OneWindow ? size.height() + 8 : 4;
        plainWindow.resize(size + QSize(8, windows == OneWindow ? size.height() + 12 : 8));
        plainWindow.show();
        if (windows == TwoWindows) {
            boxWindow.resize(size + QSize(8, 8));
            boxWindow.show();
        }
        plain->setGeometry(QRect(QPoint(4, 4), size));
        box->setGeometry(QRect(QPoint(4, boxTop), size));
    }

    // The line edit, then the box: the same steps are taken on each.
    std::array<QWidget*, 2> Both() const { return {plain, box}; }

    // What a widget holds after its steps, read before the other takes
    // its turn: with two windows, the line edit's selection does not
    // always outlive the focus going to the other window while the window
    // manager is still answering an earlier activation (on a busy machine).
    struct Outcome {
        QString text;
        int cursor = 0;
        QString selected;
    };
    Outcome Read(const QWidget* widget) const
    {
        if (widget == box)
            return {box->text(), box->cursorPosition(), box->selectedText()};
        return {plain->text(), plain->cursorPosition(), plain->selectedText()};
    }

    bool Exposed()
    {
        return deadline::WaitForExposed(&plainWindow) &&
               (!boxWindow.isVisible() || deadline::WaitForExposed(&boxWindow));
    }

    // Focuses the widget as the user does with the mouse (or for another
    // reason), in the active window; waits for it. The window is active
    // first, so that the focus comes with the reason given, not with the
    // window's activation. (A selection made while its window is not active
    // does not outlive the window's activation in Qt 6.8's line edit: make
    // it after this.)
    static bool Focus(QWidget* widget, Qt::FocusReason reason = Qt::MouseFocusReason)
    {
        QWidget* window = widget->window();
        window->activateWindow();
        if (!deadline::WaitForActive(window))
            return false;
        widget->setFocus(reason);
        return deadline::WaitFor([widget] { return widget->hasFocus() && widget->isActiveWindow(); });
    }
};

inline QImage Shot(QWidget* widget) { return screen_pixels::Rendered(widget); }

using screen_pixels::FirstDifference;
using screen_pixels::Shown;
using screen_pixels::ShowsItsRendering;

#define COMPARE_PIXELS(actual, expected)                                                        \
    do {                                                                                         \
        const QImage a_ = (actual), e_ = (expected);                                             \
        QVERIFY2(a_ == e_, qPrintable(QStringLiteral("differ at ") + platform::test::FirstDifference(a_, e_)));  \
    } while (false)

} // namespace platform::test
