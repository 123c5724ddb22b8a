// SPDX-License-Identifier: MIT
// For the tests that give the program real X input: keys and the mouse sent
// by xdotool through the X server, as a user's hands send them, on the X
// display the test runs on, and a wait until the program has taken them
// all. The tests that use it skip where the platform is not X11 or xdotool
// is missing.
#pragma once

#include "tests/support/deadline.h"
#include "tests/support/primary_selection.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleHints>
#include <QStringList>
#include <QWidget>
#include <QtDebug>

#include <algorithm>

namespace x_input {

// Seen when the sentinel key comes, F12, which neither takes: every key and
// click sent before it has been taken by then, for the X server hands them
// on in order. (A key of the X keyboard map: xdotool types a key that has
// no place there on a key code it maps for the moment, which the program
// may read only after the map is back.)
class Sentinel : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12)
            seen = true;
        return false;
    }
    bool seen = false;
};

inline bool XDoTool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    const bool ok = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        qWarning() << "xdotool" << arguments << "failed:" << process.readAllStandardError();
    return ok;
}

// A step of a row: "key:ctrl+a", "type:1234", "paste:text" (put on the
// clipboard, then Ctrl+V), "click:0.5" (at that part of the width),
// "double:0.1" (a double click), "drag:0.9:-0.5" and "worddrag:0.1:0.9"
// (a double click held and dragged).
inline bool Send(QWidget* widget, const QString& step)
{
    const QStringList parts = step.split(u':');
    const QString what = parts.value(0);
    // On the screen (a point left of the screen's edge is at the edge): X
    // as a fraction of the width, and Y of the height after a comma (else
    // the middle).
    const auto at = [widget](const QString& part) {
        const QStringList xy = part.split(u',');
        const double y = xy.size() > 1 ? xy.at(1).toDouble() : 0.5;
        const QPoint point = widget->mapToGlobal(QPoint(int(widget->width() * xy.at(0).toDouble()), int(widget->height() * y)));
        return QStringList{QString::number(std::max(0, point.x())), QString::number(std::max(0, point.y()))};
    };
    const QStringList move = QStringList{QStringLiteral("mousemove")};
    if (what == u"key")
        return XDoTool({QStringLiteral("key"), parts.value(1)});
    if (what == u"type")
        return XDoTool({QStringLiteral("type"), step.mid(5)});
    if (what == u"paste") {
        QGuiApplication::clipboard()->setText(step.mid(6).replace(QStringLiteral("\\n"), QStringLiteral("\n"))
                                                  .replace(QStringLiteral("\\t"), QStringLiteral("\t")));
        return XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+v")});
    }
    if (what == u"click")
        return XDoTool(move + at(parts.value(1)) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
    if (what == u"double")
        return XDoTool(move + at(parts.value(1)) +
                       QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    if (what == u"triple")
        return XDoTool(move + at(parts.value(1)) +
                       QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("1")});
    if (what == u"drag")
        return XDoTool(move + at(parts.value(1)) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} + move +
                       at(parts.value(2)) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
    if (what == u"wheel") {
        // A notch of the wheel (X's buttons 4 and 5, sideways 6 and 7) over
        // the widget, with a modifier held when one is named.
        const QString modifier = parts.value(2);
        QStringList args = move + at(QStringLiteral("0.5"));
        if (!modifier.isEmpty())
            args << QStringLiteral("keydown") << modifier;
        args << QStringLiteral("click") << parts.value(1);
        if (!modifier.isEmpty())
            args << QStringLiteral("keyup") << modifier;
        return XDoTool(args);
    }
    // A press held, the pointer moved while it is held, and its release.
    if (what == u"press")
        return XDoTool(move + at(parts.value(1)) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")});
    if (what == u"moveto")
        return XDoTool(move + at(parts.value(1)));
    if (what == u"release")
        return XDoTool({QStringLiteral("mouseup"), QStringLiteral("1")});
    if (what == u"tripledrag")
        return XDoTool(move + at(parts.value(1)) +
                       QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1"),
                                   QStringLiteral("mousedown"), QStringLiteral("1")} +
                       move + at(parts.value(2)) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
    if (what == u"worddrag")
        return XDoTool(move + at(parts.value(1)) +
                       QStringList{QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousedown"), QStringLiteral("1")} +
                       move + at(parts.value(2)) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
    return false;
}

// Sends the steps to widget, which holds the focus, and waits until it has
// taken them all.
inline bool Replay(QWidget* widget, const QStringList& steps)
{
    Sentinel sentinel;
    qApp->installEventFilter(&sentinel);
    bool sent = true;
    for (const QString& step : steps)
        sent = sent && Send(widget, step);
    sent = sent && XDoTool({QStringLiteral("key"), QStringLiteral("F12")});
    const bool taken = sent && deadline::WaitFor([&sentinel] { return sentinel.seen; }, 10000);
    qApp->removeEventFilter(&sentinel);
    return taken;
}

// Gives widget the focus with a real click on it, as the user does first.
inline bool ClickInto(QWidget* widget)
{
    widget->window()->activateWindow();
    return deadline::WaitForActive(widget->window()) && Send(widget, QStringLiteral("click:0.5")) &&
           deadline::WaitFor([widget] { return widget->hasFocus(); });
}


// Readies the application for real X input (a steady caret, so that both
// widgets of a test show it when they are grabbed); or says why it cannot
// be given here.
inline QString Prepare()
{
    if (QGuiApplication::platformName() != u"xcb")
        return QStringLiteral("real X input needs the X11 platform");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is not installed");
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    return QString();
}

using primary_selection::Primary;

} // namespace x_input
