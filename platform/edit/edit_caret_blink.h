// SPDX-License-Identifier: MIT
// The input box's caret blink: shown at once after every move, then on and
// off at the desktop's rate, or steady where the desktop turns blinking off.
#pragma once

#include <QBasicTimer>
#include <QObject>

#include <functional>

namespace platform {

class EditCaretBlink : public QObject {
public:
    // toggled is called each time the caret goes on or off by itself.
    explicit EditCaretBlink(std::function<void()> toggled);

    // Shows the caret (or hides it, where it does not show) and starts the
    // blink again from there.
    void Restart(bool shows);
    bool On() const { return on_; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::function<void()> toggled_;
    QBasicTimer timer_;
    bool on_ = false;
};

} // namespace platform
