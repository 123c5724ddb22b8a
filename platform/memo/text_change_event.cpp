// SPDX-License-Identifier: MIT
#include "platform/memo/text_change_event.h"

#include <QAccessible>
#include <QString>

namespace platform {
namespace {

QString Latin1(std::string_view text, std::size_t start, std::size_t length)
{
    return QString::fromLatin1(text.data() + start, static_cast<qsizetype>(length));
}

} // namespace

std::unique_ptr<QAccessibleEvent> TextChangeEvent(QObject* memo, const TextChange& change,
                                                  std::string_view before, std::string_view after)
{
    const int start = static_cast<int>(change.start);
    if (change.removed == 0)
        return std::make_unique<QAccessibleTextInsertEvent>(
            memo, start, Latin1(after, change.start, change.inserted));
    if (change.inserted == 0)
        return std::make_unique<QAccessibleTextRemoveEvent>(
            memo, start, Latin1(before, change.start, change.removed));
    return std::make_unique<QAccessibleTextUpdateEvent>(
        memo, start, Latin1(before, change.start, change.removed),
        Latin1(after, change.start, change.inserted));
}

} // namespace platform
