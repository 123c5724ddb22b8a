// SPDX-License-Identifier: MIT
// A menu's entries as the user sees them, for the tests that hold the
// program's menus to Qt's own: the words, the shortcut shown beside them
// (a menu shows the action's, or what its text has after a tab), whether
// each can be chosen, and where the separators stand. Hidden entries are
// not seen.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QStringList>

namespace menu_entries {

inline QStringList Entries(const QMenu& menu)
{
    QStringList entries;
    for (const QAction* action : menu.actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            entries << QStringLiteral("--");
            continue;
        }
        QString words = action->text(), shortcut = action->shortcut().toString(QKeySequence::NativeText);
        if (const qsizetype tab = words.indexOf(u'\t'); tab >= 0) {
            shortcut = words.mid(tab + 1);
            words.truncate(tab);
        }
        entries << QStringLiteral("%1 [%2]%3").arg(words, shortcut, action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    return entries;
}

} // namespace menu_entries
