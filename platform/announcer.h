// SPDX-License-Identifier: MIT
// What the program tells screen-reader users without moving their focus:
// an accessible notification, shown anew with each announcement, which
// screen readers speak whatever has the focus. It takes no room on screen.
#pragma once

#include <QAccessibleWidget>
#include <QWidget>

namespace platform {

class TAnnouncer : public QWidget {
    Q_OBJECT

public:
    explicit TAnnouncer(QWidget* parent);

    // Screen readers speak text; also when it is the same as the last time,
    // as the user asked again.
    void Announce(const QString& text);
};

// How an announcer presents itself to screen readers: a notification.
class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(TAnnouncer* announcer);
};

} // namespace platform
