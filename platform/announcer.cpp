// SPDX-License-Identifier: MIT
#include "platform/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace platform {
QAccessibleInterface* CreateAnnouncerAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(TAnnouncer::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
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
