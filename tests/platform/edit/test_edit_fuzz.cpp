// SPDX-License-Identifier: MIT
// The input box against Qt's own line edit, driven by a seeded fuzzer:
// random keys with every combination of modifiers, clicks, double and
// triple clicks, drags in and out of both edges (one begun by a double
// click too), middle clicks, pastes of awkward text and focus changes go
// to both, and after every event the two
// must hold the same text, caret and selection, leave the same on the
// clipboard and the X primary selection, and show the same pixels. A
// failure prints the shortest sequence of events that still fails.
//
// ORDANEX_EDIT_FUZZ_EVENTS (4,000 by default), ORDANEX_EDIT_FUZZ_SEED (a
// fixed seed by default) and ORDANEX_EDIT_FUZZ_SECONDS (a bound on the
// time, 100 by default) set the run.
#include "tests/qt_test_main.h"
#include "tests/platform/edit/edit_pair.h"
#include "tests/support/fuzz_steps.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QStyleHints>
#include <QTextLayout>
#include <QtTest>

#include <optional>
#include <vector>

using platform::test::Pair;
using platform::test::Shot;

namespace {

struct Event {
    enum Kind { Key, Type, Click, ShiftClick, DoubleClick, TripleClick, Drag, WordDrag, MiddleClick, Paste, FocusAway };
    Kind kind = Key;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QString text;     // typed or pasted
    double at = 0;    // of the width, for the mouse; below 0 or above 1 is outside
    double to = 0;    // where a drag ends

    QString Describe() const
    {
        switch (kind) {
        case Key: return QStringLiteral("key %1").arg(QKeySequence(modifiers | key).toString());
        case Type: return QStringLiteral("type %1").arg(text);
        case Click: return QStringLiteral("click at %1").arg(at);
        case ShiftClick: return QStringLiteral("shift-click at %1").arg(at);
        case DoubleClick: return QStringLiteral("double click at %1").arg(at);
        case TripleClick: return QStringLiteral("triple click at %1").arg(at);
        case Drag: return QStringLiteral("drag from %1 to %2").arg(at).arg(to);
        case WordDrag: return QStringLiteral("double click at %1 and drag to %2").arg(at).arg(to);
        case MiddleClick: return QStringLiteral("middle click at %1").arg(at);
        case Paste: return QStringLiteral("paste %1").arg(QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\t'), QLatin1String("\\t")));
        case FocusAway: return QStringLiteral("focus away and back");
        }
        return QString();
    }
};

// What the user can see or take from a box.
struct State {
    QString text;
    int caret = 0;
    QString selected;
    QString clipboard;
    QString primary;
    // Where an input method puts its window: the caret's rectangle.
    QRect caretRect;
    std::optional<QImage> pixels;

    QString DifferenceFrom(const State& plain) const
    {
        if (text != plain.text)
            return QStringLiteral("text %1, the line edit's %2").arg(text, plain.text);
        if (caret != plain.caret)
            return QStringLiteral("caret %1, the line edit's %2").arg(caret).arg(plain.caret);
        if (selected != plain.selected)
            return QStringLiteral("selection '%1', the line edit's '%2'").arg(selected, plain.selected);
        if (clipboard != plain.clipboard)
            return QStringLiteral("clipboard '%1', the line edit's '%2'").arg(clipboard, plain.clipboard);
        if (primary != plain.primary)
            return QStringLiteral("primary selection '%1', the line edit's '%2'").arg(primary, plain.primary);
        if (caretRect != plain.caretRect)
            return QStringLiteral("the caret's rectangle for an input method %1,%2 %3x%4, the line edit's %5,%6 %7x%8")
                .arg(caretRect.x()).arg(caretRect.y()).arg(caretRect.width()).arg(caretRect.height())
                .arg(plain.caretRect.x()).arg(plain.caretRect.y()).arg(plain.caretRect.width())
                .arg(plain.caretRect.height());
        if (pixels && plain.pixels && *pixels != *plain.pixels) {
            if (qEnvironmentVariableIsSet("ORDANEX_EDIT_FUZZ_SHOTS")) {
                const QString shots = qEnvironmentVariable("ORDANEX_EDIT_FUZZ_SHOTS");
                pixels->save(shots + QStringLiteral("/box.png"));
                plain.pixels->save(shots + QStringLiteral("/line-edit.png"));
            }
            return QStringLiteral("pixels differ at ") + platform::test::FirstDifference(*pixels, *plain.pixels);
        }
        return QString();
    }
};

// The keys a user presses most, then the letters of the commands, then
// the window's; the modifiers likewise, each list with its weights.
const std::pair<Qt::Key, int> Keys[] = {
    {Qt::Key_Left, 14}, {Qt::Key_Right, 14}, {Qt::Key_Home, 6}, {Qt::Key_End, 6}, {Qt::Key_Backspace, 10},
    {Qt::Key_Delete, 8}, {Qt::Key_Insert, 3}, {Qt::Key_A, 3}, {Qt::Key_C, 3}, {Qt::Key_V, 3}, {Qt::Key_X, 3},
    {Qt::Key_Z, 6}, {Qt::Key_Y, 2}, {Qt::Key_K, 3}, {Qt::Key_U, 3}, {Qt::Key_E, 2}, {Qt::Key_Return, 1},
    {Qt::Key_Escape, 1}, {Qt::Key_Up, 1}, {Qt::Key_Down, 1}};
const std::pair<Qt::KeyboardModifiers, int> Modifiers[] = {
    {Qt::NoModifier, 30}, {Qt::ShiftModifier, 30}, {Qt::ControlModifier, 20},
    {Qt::ControlModifier | Qt::ShiftModifier, 12}, {Qt::AltModifier, 3}, {Qt::AltModifier | Qt::ShiftModifier, 3},
    {Qt::ControlModifier | Qt::AltModifier, 2}};

// Pasted: blanks and punctuation between words, accents, a pair of
// surrogates, flags, tabs and line breaks, right-to-left words (Hebrew,
// and Arabic, whose letters join) and mixed text.
const char16_t* const Pastes[] = {u"12 345", u"(1/7)", u"\u00e9", u"e\u0301", u"\U0001F44D", u"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7",
                                   u"a\tb", u"A\nB", u"  $A", u"x", u"\u05e9\u05dc\u05d5\u05dd",
                                   u"12 \u05e9\u05dc\u05d5\u05dd 34", u"\u0633\u0644\u0627\u0645 1"};
const char16_t* const Typed[] = {u"1", u"7", u" ", u"a", u"/", u"$", u"\u00e9", u"\u05d0"};

Event RandomEvent(QRandomGenerator& random)
{
    Event event;
    const auto pick = [&random](const auto& list) { return list[random.bounded(int(std::size(list)))]; };
    const int kind = random.bounded(100);
    const auto where = [&random] { return random.bounded(1.4) - 0.2; };
    if (kind < 45) {
        event.kind = Event::Key;
        event.key = fuzz::Weighted(random, Keys);
        event.modifiers = fuzz::Weighted(random, Modifiers);
    } else if (kind < 65) {
        event.kind = Event::Type;
        event.text = QString::fromUtf16(pick(Typed));
    } else if (kind < 73) {
        event.kind = Event::Click;
        event.at = where();
    } else if (kind < 77) {
        event.kind = Event::ShiftClick;
        event.at = where();
    } else if (kind < 81) {
        event.kind = Event::DoubleClick;
        event.at = where();
    } else if (kind < 83) {
        event.kind = Event::TripleClick;
        event.at = where();
    } else if (kind < 87) {
        event.kind = Event::Drag;
        event.at = where();
        event.to = where();
    } else if (kind < 89) {
        event.kind = Event::WordDrag;
        event.at = where();
        event.to = where();
    } else if (kind < 91) {
        event.kind = Event::MiddleClick;
        event.at = where();
    } else if (kind < 98) {
        event.kind = Event::Paste;
        event.text = QString::fromUtf16(pick(Pastes));
    } else {
        event.kind = Event::FocusAway;
    }
    return event;
}

void Send(QWidget* widget, QWidget* other, const Event& event)
{
    const auto point = [widget](double at) { return QPoint(int(widget->width() * at), widget->height() / 2); };
    switch (event.kind) {
    case Event::Key:
        QTest::keyClick(widget, event.key, event.modifiers);
        break;
    case Event::Type:
        // (As a keyboard types it: the key of the letter, with its text.)
        for (const QChar c : event.text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        break;
    case Event::Click:
        QTest::mouseClick(widget, Qt::LeftButton, {}, point(event.at));
        break;
    case Event::ShiftClick:
        QTest::mouseClick(widget, Qt::LeftButton, Qt::ShiftModifier, point(event.at));
        break;
    case Event::DoubleClick:
        QTest::mouseDClick(widget, Qt::LeftButton, {}, point(event.at));
        break;
    case Event::TripleClick:
        QTest::mouseDClick(widget, Qt::LeftButton, {}, point(event.at));
        QTest::mouseClick(widget, Qt::LeftButton, {}, point(event.at));
        break;
    case Event::Drag:
        QTest::mousePress(widget, Qt::LeftButton, {}, point(event.at));
        QTest::mouseMove(widget, point((event.at + event.to) / 2));
        QTest::mouseMove(widget, point(event.to));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, point(event.to));
        break;
    case Event::WordDrag: {
        // The second press held and moved, as a hand does it: the events
        // themselves, for Qt Test releases the button of its double click.
        // (On X11 Qt gives a widget the second press as the double click
        // alone, no press before it.)
        const auto send = [widget](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent mouse(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(widget, &mouse);
        };
        const QPoint from = point(event.at), to = point(event.to);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, point((event.at + event.to) / 2), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        break;
    }
    case Event::MiddleClick:
        QTest::mouseClick(widget, Qt::MiddleButton, {}, point(event.at));
        break;
    case Event::Paste:
        QGuiApplication::clipboard()->setText(event.text);
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        break;
    case Event::FocusAway:
        other->setFocus(Qt::MouseFocusReason);
        widget->setFocus(Qt::MouseFocusReason);
        break;
    }
}

State Take(QWidget* widget)
{
    State state;
    state.text = widget->property("text").toString();
    state.caret = widget->property("cursorPosition").toInt();
    state.selected = widget->property("selectedText").toString();
    QClipboard* clipboard = QGuiApplication::clipboard();
    state.clipboard = clipboard->text(QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        state.primary = clipboard->text(QClipboard::Selection);
    state.pixels = Shot(widget);
    // (After the paint, which scrolls.)
    state.caretRect = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return state;
}

class Replay {
public:
    explicit Replay(QSize size) : pair_(QStringLiteral("5"), size, Pair::OneWindow)
    {
        clipboard_ = QGuiApplication::clipboard();
        SetClipboards(QStringLiteral("12"), QStringLiteral("34"));
    }

    bool Ready() { return pair_.Exposed(); }

    // Sends one event to both, each from the same clipboards; empty when
    // they agree, else how they differ.
    QString Step(const Event& event)
    {
        const QString clip = clipboard_->text(QClipboard::Clipboard);
        const QString primary = clipboard_->supportsSelection() ? clipboard_->text(QClipboard::Selection) : QString();
        State states[2];
        for (QWidget* widget : pair_.Both()) {
            const bool box = widget == pair_.box;
            SetClipboards(clip, primary);
            // (With the reason a focus taken for a while has, such as a
            // window's coming and going, which both leave selected what is:
            // from one event to the next each keeps its selection.)
            if (!Pair::Focus(widget, Qt::ActiveWindowFocusReason))
                return QStringLiteral("the window would not take the focus");
            // The focus's repaint done first, so that what the event
            // repaints is painted on its own (and, with the paint check,
            // checked on its own).
            QCoreApplication::processEvents();
            Send(widget, box ? pair_.boxOther : pair_.plainOther, event);
            QCoreApplication::processEvents();
            if (!box)
                ForgiveARedosSelection();
            else if (forgiven_ >= 0)
                pair_.box->setCursorPosition(forgiven_);
            states[box] = Take(widget);
            // What reaches the screen: the box's pixels as the window
            // system holds them come to be a full rendering of it.
            if (box && !platform::test::ShowsItsRendering(widget))
                return QStringLiteral("the box's window shows other pixels than it renders, at ") +
                       platform::test::FirstDifference(platform::test::Shown(widget), Shot(widget));
            // (What the line edit's fault put in the primary selection is
            // forgiven with it.)
            if (!box && forgiven_ >= 0)
                states[0].primary = primary;
        }
        return states[1].DifferenceFrom(states[0]);
    }

private:
    // The line edit's redo can leave what no text has: a selection from
    // before the text's start (selectionStart() is -1 while text is
    // selected; after the redo of a deleted selection that held the caret),
    // or the caret past the text's end (after the redo of typing that an
    // undone paste followed). Faults of its own, not followed: both are left
    // with the caret where the line edit has it, within the text, and
    // nothing selected.
    void ForgiveARedosSelection()
    {
        forgiven_ = -1;
        QLineEdit* plain = pair_.plain;
        const bool beforeTheStart = plain->hasSelectedText() && plain->selectionStart() < 0;
        const bool pastTheEnd = plain->cursorPosition() > plain->text().size();
        if (beforeTheStart || pastTheEnd) {
            forgiven_ = std::min(plain->cursorPosition(), int(plain->text().size()));
            plain->setCursorPosition(forgiven_);
        }
    }

    void SetClipboards(const QString& clip, const QString& primary)
    {
        if (clipboard_->text(QClipboard::Clipboard) != clip)
            clipboard_->setText(clip, QClipboard::Clipboard);
        if (clipboard_->supportsSelection() && clipboard_->text(QClipboard::Selection) != primary)
            clipboard_->setText(primary, QClipboard::Selection);
    }

    Pair pair_;
    QClipboard* clipboard_;
    int forgiven_ = -1;
};

const QSize BoxSize(240, 26);

// The first event of a sequence at which the two differ, and how; -1 when
// they agree throughout.
std::pair<int, QString> FirstDifference(const std::vector<Event>& events)
{
    Replay replay(BoxSize);
    return fuzz::FirstDifference(replay, events);
}

} // namespace

class TestEditFuzz : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A steady caret, so that both show it when they are grabbed.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        // A press soon after a double click is a triple click by the clock:
        // with an interval longer than any run, it is one in both, however
        // long the other took in between on a loaded machine.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(60000);
    }

    void agreesWithALineEditEventForEvent()
    {
        const quint32 seed = quint32(fuzz::Setting("ORDANEX_EDIT_FUZZ_SEED", 20261224));
        // A number of events, so that a seed replays the same run on any
        // machine; the time is only a bound.
        const int most = fuzz::Setting("ORDANEX_EDIT_FUZZ_EVENTS", 4000);
        const int seconds = fuzz::Setting("ORDANEX_EDIT_FUZZ_SECONDS", 100);
        QRandomGenerator random(seed);
        QElapsedTimer clock;
        clock.start();
        int events = 0;
        while (events < most && clock.elapsed() < seconds * 1000) {
            // Sequences of a length a user's session with the box has.
            std::vector<Event> sequence;
            const int length = 20 + random.bounded(40);
            for (int i = 0; i < length; ++i)
                sequence.push_back(RandomEvent(random));
            Replay replay(BoxSize);
            QVERIFY(replay.Ready());
            for (int i = 0; i < length && events < most; ++i) {
                const QString difference = replay.Step(sequence[i]);
                ++events;
                if (difference.isEmpty())
                    continue;
                sequence.resize(i + 1);
                const std::vector<Event> shortest =
                    fuzz::Shortest(sequence, [](const std::vector<Event>& fewer) { return FirstDifference(fewer).first; });
                QString steps;
                for (const Event& event : shortest)
                    steps += QStringLiteral("\n    ") + event.Describe();
                const auto [at, why] = FirstDifference(shortest);
                QFAIL(qPrintable(QStringLiteral("seed %1, after %2 events: %3. The shortest sequence that "
                                                "fails, from the start text '5':%4\n  gives: %5")
                                     .arg(seed).arg(events).arg(difference, steps,
                                                                at >= 0 ? why : QStringLiteral("no difference"))));
            }
        }
        qInfo("%d events in %.1f s (%.0f a second), seed %u", events, clock.elapsed() / 1000.0,
              events * 1000.0 / std::max<qint64>(1, clock.elapsed()), seed);
    }
};

ORDANEX_QTEST_MAIN(TestEditFuzz)
#include "test_edit_fuzz.moc"
