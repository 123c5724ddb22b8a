// SPDX-License-Identifier: MIT
#include "platform/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace platform {
AnnouncerAccessible::AnnouncerAccessible(TAnnouncer* announcer)
    : QAccessibleWidget(announcer, QAccessible::Notification)
{
}

TAnnouncer::TAnnouncer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
}

void TAnnouncer::Announce(const QString& text)
{
    setAccessibleName(text);
    if (!QAccessible::isActive())
        return;
    // Screen readers present a notification when it is shown.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace platform
