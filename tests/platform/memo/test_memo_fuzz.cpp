// SPDX-License-Identifier: MIT
// A memo against a read-only QPlainTextEdit, driven by a seeded fuzzer:
// random keys that move the caret and select (with every combination of
// Shift and Ctrl), Select All and Copy, and clicks, Shift+clicks and drags
// onto characters, go to both, and after every event the two must hold the
// same caret and selection and leave the same on the clipboard and the X
// primary selection. A failure prints the shortest sequence of events that
// still fails.
//
// Not compared, the memo's own by design:
// - the words: Ctrl+Left and Ctrl+Right step over a fraction whole, from
//   blank to blank, where a text view stops at its brackets and slash;
// - Tab, which moves the focus on rather than typing;
// - Page Up and Page Down, which go by the memo's rows in view, where a
//   text view goes by its height in pixels and keeps the caret's place on
//   the screen;
// - a press on the selection, with which a text view begins to drag the
//   selected text away; the memo's selection is copied with the keys and
//   its menu;
// - where a point falls: the memo lays its rows out itself, with margins
//   of its own. Clicks and drags are aimed at a character's left or right
//   half in each widget's own layout instead, which both must take alike.
//
// ORDANEX_MEMO_FUZZ_EVENTS (3,000 by default) and ORDANEX_MEMO_FUZZ_SEED
// (a fixed seed by default) set the run.
#include "platform/memo/memo.h"
#include "tests/platform/memo/memo_and_text_view.h"
#include "tests/qt_test_main.h"
#include "tests/support/fuzz_steps.h"
#include "tests/support/deadline.h"
#include "tests/support/screen_pixels.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStyleHints>
#include <QtTest>

#include <string>
#include <vector>

using platform::TMemo;
using platform::test::MemoAndTextView;
using platform::test::Primary;

namespace {

struct Event {
    enum Kind { Key, Click, ShiftClick, Drag };
    Kind kind = Key;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    int at = 0;       // the character a click aims at (or a drag starts on)
    int to = 0;       // where a drag ends
    bool right = false; // at the character's right half, not its left

    QString Describe() const
    {
        const QString half = right ? QStringLiteral("right") : QStringLiteral("left");
        switch (kind) {
        case Key: return QStringLiteral("key %1").arg(QKeySequence(modifiers | key).toString());
        case Click: return QStringLiteral("click on the %1 half of character %2").arg(half).arg(at);
        case ShiftClick: return QStringLiteral("shift-click on the %1 half of character %2").arg(half).arg(at);
        case Drag: return QStringLiteral("click on character %1 and drag to the %2 half of character %3").arg(at).arg(half).arg(to);
        }
        return QString();
    }
};

// What a user can see or take from either.
struct State {
    int caret = 0;
    QString selected;
    QString clipboard;
    QString primary;

    QString DifferenceFrom(const State& view) const
    {
        if (caret != view.caret)
            return QStringLiteral("caret %1, the text view's %2").arg(caret).arg(view.caret);
        if (selected != view.selected)
            return QStringLiteral("selection '%1', the text view's '%2'").arg(selected, view.selected);
        if (clipboard != view.clipboard)
            return QStringLiteral("clipboard '%1', the text view's '%2'").arg(clipboard, view.clipboard);
        if (primary != view.primary)
            return QStringLiteral("primary selection '%1', the text view's '%2'").arg(primary, view.primary);
        return QString();
    }
};

const std::pair<Qt::Key, int> Keys[] = {
    {Qt::Key_Left, 12}, {Qt::Key_Right, 12}, {Qt::Key_Up, 10},   {Qt::Key_Down, 10}, {Qt::Key_Home, 6},
    {Qt::Key_End, 6},   {Qt::Key_A, 2},      {Qt::Key_C, 2}};
const std::pair<Qt::KeyboardModifiers, int> Modifiers[] = {
    {Qt::NoModifier, 35}, {Qt::ShiftModifier, 35}, {Qt::ControlModifier, 15},
    {Qt::ControlModifier | Qt::ShiftModifier, 15}};

Event RandomEvent(QRandomGenerator& random, int length)
{
    Event event;
    const int kind = random.bounded(100);
    event.at = random.bounded(std::max(1, length));
    event.to = random.bounded(std::max(1, length));
    event.right = random.bounded(2) == 1;
    if (kind < 80) {
        event.kind = Event::Key;
        event.key = fuzz::Weighted(random, Keys);
        event.modifiers = fuzz::Weighted(random, Modifiers);
        // (The words are the memo's own; so is a letter typed.)
        if (event.key == Qt::Key_A || event.key == Qt::Key_C)
            event.modifiers = Qt::ControlModifier;
        if ((event.key == Qt::Key_Left || event.key == Qt::Key_Right) && (event.modifiers & Qt::ControlModifier))
            event.modifiers &= ~Qt::ControlModifier;
    } else if (kind < 90) {
        event.kind = Event::Click;
    } else if (kind < 95) {
        event.kind = Event::ShiftClick;
    } else {
        event.kind = Event::Drag;
    }
    return event;
}

// Rows of fractions as the program writes them, of random lengths, some
// wider than the view and some empty.
std::string RandomText(QRandomGenerator& random)
{
    std::string text;
    const int rows = 1 + random.bounded(12);
    for (int row = 0; row < rows; ++row) {
        const int fractions = random.bounded(5) == 0 ? 0 : 1 + random.bounded(30);
        for (int i = 0; i < fractions; ++i)
            text += "(" + std::to_string(random.bounded(100)) + "/" + std::to_string(1 + random.bounded(100)) + ")   ";
        if (row + 1 < rows)
            text += '\n';
    }
    return text;
}

// The memo and the read-only text view, side by side in one window, with
// the same text, font and size.
class Replay {
public:
    explicit Replay(const std::string& text)
        : pair_(text, QSize(320, 160)), memo_(pair_.memo), view_(pair_.view), clipboard_(QApplication::clipboard())
    {
    }

    bool Ready()
    {
        if (!deadline::WaitForExposed(&pair_.window))
            return false;
        pair_.window.activateWindow();
        return deadline::WaitForActive(&pair_.window);
    }

    QString Step(const Event& event)
    {
        const QString clip = clipboard_->text(QClipboard::Clipboard);
        const QString primary = Primary();
        State states[2];
        for (QWidget* widget : {static_cast<QWidget*>(view_), static_cast<QWidget*>(memo_)}) {
            const bool isMemo = widget == memo_;
            if (clipboard_->text(QClipboard::Clipboard) != clip)
                clipboard_->setText(clip, QClipboard::Clipboard);
            if (clipboard_->supportsSelection() && Primary() != primary)
                clipboard_->setText(primary, QClipboard::Selection);
            widget->setFocus(Qt::OtherFocusReason);
            if (!deadline::WaitFor([widget] { return widget->hasFocus(); }))
                return QStringLiteral("the focus would not come");
            // The focus's repaint done first, so that what the event
            // repaints is painted on its own.
            QCoreApplication::processEvents();
            Send(isMemo, event);
            QCoreApplication::processEvents();
            State& state = states[isMemo];
            state.caret = isMemo ? int(memo_->CaretPosition()) : view_->textCursor().position();
            state.selected = isMemo ? memo_->SelectedText()
                                    : view_->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
            state.clipboard = clipboard_->text(QClipboard::Clipboard);
            state.primary = Primary();
            // What reaches the screen: the memo's pixels as the window
            // system holds them come to be a full rendering of it.
            if (isMemo && !screen_pixels::ShowsItsRendering(memo_))
                return QStringLiteral("the memo's window shows other pixels than it renders, at ") +
                       screen_pixels::FirstDifference(screen_pixels::Shown(memo_), screen_pixels::Rendered(memo_));
        }
        return states[1].DifferenceFrom(states[0]);
    }

private:
    // Where the left or right half of a character stands in the widget's
    // viewport, in its own layout, scrolled into view first.
    QPoint PointOn(bool isMemo, int at, bool right)
    {
        QRect box;
        if (isMemo) {
            memo_->EnsureVisible(at);
            box = memo_->CharacterRect(at);
        } else {
            QTextCursor cursor(view_->document());
            cursor.setPosition(at);
            QScrollBar* vertical = view_->verticalScrollBar();
            QScrollBar* horizontal = view_->horizontalScrollBar();
            // (The text view scrolls by lines down and by pixels across.)
            const int block = cursor.blockNumber();
            if (block < vertical->value() || block >= vertical->value() + 3)
                vertical->setValue(block - 1);
            const QRect viewport = view_->viewport()->rect();
            const int x = view_->cursorRect(cursor).center().x();
            if (x < viewport.left() + 20 || x > viewport.right() - 40)
                horizontal->setValue(horizontal->value() + x - viewport.width() / 2);
            const QRect before = view_->cursorRect(cursor);
            cursor.movePosition(QTextCursor::NextCharacter);
            const QRect after = view_->cursorRect(cursor);
            box = QRect(before.center().x(), before.top(), std::max(1, after.center().x() - before.center().x()),
                        before.height());
        }
        const int quarter = std::max(1, box.width() / 4);
        return QPoint(right ? box.right() - quarter : box.left() + quarter, box.center().y());
    }

    void Send(bool isMemo, const Event& event)
    {
        QWidget* target = isMemo ? memo_->viewport() : view_->viewport();
        QWidget* keys = isMemo ? static_cast<QWidget*>(memo_) : view_;
        switch (event.kind) {
        case Event::Key:
            QTest::keyClick(keys, event.key, event.modifiers);
            break;
        case Event::Click:
            QTest::mouseClick(target, Qt::LeftButton, {}, PointOn(isMemo, event.at, event.right));
            break;
        case Event::ShiftClick:
            QTest::mouseClick(target, Qt::LeftButton, Qt::ShiftModifier, PointOn(isMemo, event.at, event.right));
            break;
        case Event::Drag: {
            // (Begun with a click where it starts, so that the press is not
            // on a selection: see above.)
            const QPoint from = PointOn(isMemo, event.at, false);
            QTest::mouseClick(target, Qt::LeftButton, {}, from);
            QTest::mousePress(target, Qt::LeftButton, {}, from);
            const QPoint to = PointOn(isMemo, event.to, event.right);
            QTest::mouseMove(target, to);
            QTest::mouseRelease(target, Qt::LeftButton, {}, to);
            break;
        }
        }
    }

    MemoAndTextView pair_;
    TMemo* memo_;
    QPlainTextEdit* view_;
    QClipboard* clipboard_;
};

std::pair<int, QString> FirstDifference(const std::string& text, const std::vector<Event>& events)
{
    Replay replay(text);
    return fuzz::FirstDifference(replay, events);
}

} // namespace

class TestMemoFuzz : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A steady caret, not one that blinks between a paint and the next.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }

    void agreesWithAReadOnlyTextViewEventForEvent()
    {
        const quint32 seed = quint32(fuzz::Setting("ORDANEX_MEMO_FUZZ_SEED", 20270103));
        const int most = fuzz::Setting("ORDANEX_MEMO_FUZZ_EVENTS", 3000);
        QRandomGenerator random(seed);
        QElapsedTimer clock;
        clock.start();
        int events = 0;
        while (events < most) {
            const std::string text = RandomText(random);
            const int length = static_cast<int>(text.size());
            std::vector<Event> sequence;
            const int count = 20 + random.bounded(40);
            for (int i = 0; i < count; ++i)
                sequence.push_back(RandomEvent(random, length));
            Replay replay(text);
            QVERIFY(replay.Ready());
            for (int i = 0; i < count && events < most; ++i) {
                const QString difference = replay.Step(sequence[i]);
                ++events;
                if (difference.isEmpty())
                    continue;
                sequence.resize(i + 1);
                const std::vector<Event> shortest = fuzz::Shortest(
                    sequence, [&text](const std::vector<Event>& fewer) { return FirstDifference(text, fewer).first; });
                QString steps;
                for (const Event& event : shortest)
                    steps += QStringLiteral("\n    ") + event.Describe();
                const auto [at, why] = FirstDifference(text, shortest);
                QFAIL(qPrintable(QStringLiteral("seed %1, after %2 events: %3. The shortest sequence that fails, "
                                                "on the text '%4':%5\n  gives: %6")
                                     .arg(seed).arg(events).arg(difference, QString::fromStdString(text).replace(u'\n', QStringLiteral("\\n")),
                                                                steps, at >= 0 ? why : QStringLiteral("no difference"))));
            }
        }
        qInfo("%d events in %.1f s (%.0f a second), seed %u", events, clock.elapsed() / 1000.0,
              events * 1000.0 / std::max<qint64>(1, clock.elapsed()), seed);
    }
};

ORDANEX_QTEST_MAIN(TestMemoFuzz)
#include "test_memo_fuzz.moc"
