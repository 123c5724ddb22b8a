// SPDX-License-Identifier: MIT
// The Qt tests' deadlines, all through one scale: ORDANEX_TIME_SCALE (the
// end-to-end tests and the desktop starter read the same), so that a
// sanitizer build, or a machine busy with the rest of the suite, is given
// the time it needs without a test of its own being changed. And the
// waits for a window: a test that needs its window active asks for it, as
// a program does, rather than hoping that the window manager's policy
// gives it the focus.
#pragma once

#include <QTest>
#include <QWidget>

#include <cstdlib>

namespace deadline {

// Qt Test's own default for its waits, unscaled.
inline constexpr int kDefaultMs = 5000;

// milliseconds, scaled.
inline int Scaled(int milliseconds = kDefaultMs)
{
    static const double scale = [] {
        const char* value = std::getenv("ORDANEX_TIME_SCALE");
        const double parsed = value ? std::atof(value) : 0.0;
        return parsed > 0.0 ? parsed : 1.0;
    }();
    return static_cast<int>(milliseconds * scale);
}

template <typename Predicate>
bool WaitFor(Predicate predicate, int milliseconds = kDefaultMs)
{
    return QTest::qWaitFor(predicate, Scaled(milliseconds));
}

inline bool WaitForExposed(QWidget* window, int milliseconds = kDefaultMs)
{
    return QTest::qWaitForWindowExposed(window, Scaled(milliseconds));
}

// Asks for window to be made active, then waits until it is.
inline bool WaitForActive(QWidget* window, int milliseconds = kDefaultMs)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, Scaled(milliseconds));
}

} // namespace deadline
