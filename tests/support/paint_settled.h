// SPDX-License-Identifier: MIT
// For the Qt tests: lets a window paint everything pending, then holds what
// it shows against a full repaint (tests/support/paint_check.h), which ends the
// test naming the widget where a pixel differs. A paint can ask for another
// (a new palette repaints the window, then its controls), so events are
// delivered until a round passes without a paint cycle. An event handled in a
// round can post the paint it asks for; each round also delivers what the
// round posted, so such a paint counts in the round that asked for it.
#pragma once

#include "tests/support/paint_check.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace paint_settled {

class CycleCounter : public QObject {
public:
    int cycles = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        cycles += event->type() == QEvent::UpdateRequest;
        return false;
    }
};

inline void CheckWhenSettled(QWidget* window)
{
    CycleCounter counter;
    window->installEventFilter(&counter);
    constexpr int MostRounds = 50; // a window that never settles fails the check
    for (int round = 0; round < MostRounds; ++round) {
        counter.cycles = 0;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        if (counter.cycles == 0)
            break;
    }
    window->removeEventFilter(&counter);
    paint_check::CheckPaintCycle(window);
}

} // namespace paint_settled
