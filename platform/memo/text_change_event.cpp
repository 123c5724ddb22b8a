// SPDX-License-Identifier: MIT
#include "platform/memo/text_change_event.h"

#include "platform/memo/latin1.h"

#include <QAccessible>
#include <QString>

namespace platform {

std::unique_ptr<QAccessibleEvent> TextChangeEvent(QObject* memo, const TextChange& change,
                                                  std::string_view before, std::string_view after)
{
    const int start = static_cast<int>(change.start);
    if (change.removed == 0)
        return std::make_unique<QAccessibleTextInsertEvent>(
            memo, start, Latin1(after.substr(change.start, change.inserted)));
    if (change.inserted == 0)
        return std::make_unique<QAccessibleTextRemoveEvent>(
            memo, start, Latin1(before.substr(change.start, change.removed)));
    return std::make_unique<QAccessibleTextUpdateEvent>(
        memo, start, Latin1(before.substr(change.start, change.removed)),
        Latin1(after.substr(change.start, change.inserted)));
}

} // namespace platform
