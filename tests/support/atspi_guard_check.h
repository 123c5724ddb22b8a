// SPDX-License-Identifier: MIT
// For the tests: whether the program's guard stands in front of Qt's AT-SPI
// bridge now, as the program's accessibility connection shows it (the
// object at the bridge's path on Qt's "a11y" connection is the guard).
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace atspi_guard_check {

inline bool Guarded()
{
    const QObject* standing = QDBusConnection(QStringLiteral("a11y")).objectRegisteredAt(
        QStringLiteral("/org/a11y/atspi/accessible"));
    return standing && standing->objectName() == u"ordanex-atspi-guard";
}

} // namespace atspi_guard_check
