// SPDX-License-Identifier: MIT
// The memo view itself, on the offscreen platform: any text, then any run of
// keys, mouse presses, drags, wheel turns, resizes, appends, selections and
// copies. Nothing may crash or trip a sanitizer; after every step the caret
// and the anchor lie within the text, the scroll bars within their ranges,
// every key moves the caret where the caret model says it goes, and a copy
// puts exactly the selected characters on the clipboard.
//
// Input: up to the first 0xFF byte, the text (bytes folded into letters,
// digits, punctuation, blanks and line breaks); then three bytes a step.
#include "platform/application.h"
#include "platform/memo/caret_model.h"
#include "platform/memo/memo.h"
#include "platform/memo/memo_layout.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

platform::TApplication* Application = nullptr;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "memo view: %s\n", what);
    std::abort();
}

char Fold(unsigned char byte)
{
    static const char characters[] = "()/0123456789  \n\nx";
    return characters[byte % (sizeof characters - 1)];
}

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const Key Keys[] = {
    {Qt::Key_Left, Qt::NoModifier},      {Qt::Key_Right, Qt::NoModifier},
    {Qt::Key_Up, Qt::NoModifier},        {Qt::Key_Down, Qt::NoModifier},
    {Qt::Key_Home, Qt::NoModifier},      {Qt::Key_End, Qt::NoModifier},
    {Qt::Key_PageUp, Qt::NoModifier},    {Qt::Key_PageDown, Qt::NoModifier},
    {Qt::Key_Left, Qt::ControlModifier}, {Qt::Key_Right, Qt::ControlModifier},
    {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_End, Qt::ControlModifier},
    {Qt::Key_A, Qt::ControlModifier},    {Qt::Key_X, Qt::NoModifier},
    {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier},
};

void CheckInvariants(const platform::TMemo& memo)
{
    const std::size_t size = memo.Text().size();
    if (memo.CaretPosition() > size || memo.SelectionEnd() > size)
        Fail("caret or anchor outside the text");
    for (const QScrollBar* bar : {memo.horizontalScrollBar(), memo.verticalScrollBar()})
        if (bar->value() < bar->minimum() || bar->value() > bar->maximum())
            Fail("a scroll bar outside its range");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application = new platform::TApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    std::size_t i = 0;
    std::string text;
    for (; i < size && data[i] != 0xFF && text.size() < 4096; ++i)
        text += Fold(data[i]);
    ++i;

    platform::TMemo memo;
    QFont font(QStringLiteral("Carlito"));
    font.setPixelSize(11);
    memo.setFont(font);
    memo.resize(200, 90);
    memo.show();
    memo.SetText(text);
    memo.setFocus();
    // A layout of its own, to ask the caret model where each key goes.
    platform::MemoLayout layout(memo.font());

    for (int steps = 0; i + 2 < size && steps < 64; i += 3, ++steps) {
        const unsigned char what = data[i] % 8;
        const unsigned char a = data[i + 1];
        const unsigned char b = data[i + 2];
        const QPoint point(a % 220 - 10, b % 110 - 10);
        switch (what) {
        case 0: case 1: {
            const Key& key = Keys[a % (sizeof Keys / sizeof Keys[0])];
            const Qt::KeyboardModifiers modifiers = key.modifiers | (b & 1 ? Qt::ShiftModifier : Qt::NoModifier);
            layout.Rebuild(memo.Text());
            platform::CaretModel expected;
            expected.Select(memo.SelectionStart() == memo.CaretPosition() ? memo.SelectionEnd()
                                                                          : memo.SelectionStart(),
                            memo.CaretPosition(), memo.Text().size());
            const int page = std::max(1, (memo.viewport()->height() - 1) / layout.LineHeight());
            const bool moves = expected.ApplyKey(QKeyEvent(QEvent::KeyPress, key.key, modifiers),
                                                 memo.Text(), layout, page);
            const bool vertical = key.key == Qt::Key_Up || key.key == Qt::Key_Down ||
                                  key.key == Qt::Key_PageUp || key.key == Qt::Key_PageDown;
            QTest::keyClick(&memo, key.key, modifiers);
            // Up and down keep to an x remembered over earlier steps, which
            // the fresh model does not have.
            if (moves && !vertical &&
                (memo.CaretPosition() != expected.Caret() || memo.SelectionStart() != expected.SelectionStart() ||
                 memo.SelectionEnd() != expected.SelectionEnd()))
                Fail("a key took the caret elsewhere than the caret model");
            break;
        }
        case 2:
            QTest::mousePress(memo.viewport(), Qt::LeftButton, b & 1 ? Qt::ShiftModifier : Qt::NoModifier, point);
            break;
        case 3:
            QTest::mouseMove(memo.viewport(), point);
            break;
        case 4:
            QTest::mouseRelease(memo.viewport(), Qt::LeftButton, {}, point);
            break;
        case 5: {
            QWheelEvent wheel(point, memo.viewport()->mapToGlobal(point), QPoint(), QPoint(0, (a % 5 - 2) * 120),
                              Qt::NoButton, b & 1 ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(memo.viewport(), &wheel);
            break;
        }
        case 6:
            if (b & 1)
                memo.resize(40 + a, 40 + b / 2);
            else
                memo.AppendText(std::string(1 + a % 40, Fold(b)));
            break;
        case 7: {
            memo.SetSelection(a * memo.Text().size() / 255, b * memo.Text().size() / 255);
            QApplication::clipboard()->clear();
            QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
            const std::string selected =
                memo.Text().substr(memo.SelectionStart(), memo.SelectionEnd() - memo.SelectionStart());
            if (QApplication::clipboard()->text().toStdString() != selected)
                Fail("the clipboard does not hold the selection");
            break;
        }
        }
        QCoreApplication::processEvents();
        CheckInvariants(memo);
    }
    return 0;
}
