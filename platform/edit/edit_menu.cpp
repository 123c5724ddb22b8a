// SPDX-License-Identifier: MIT
#include "platform/edit/edit_menu.h"

#include "platform/edit/edit_control.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>

namespace platform {

std::unique_ptr<QMenu> CreateEditMenu(EditControl& control, QObject* context)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("QLineEdit", text); };
    const EditText& text = control.Text();
    const bool writable = !control.ReadOnly();
    const bool selected = text.HasSelection();
    auto menu = std::make_unique<QMenu>();
    const auto add = [&](const char* words, auto does, bool enabled, QKeySequence::StandardKey key) {
        QAction* action = menu->addAction(tr(words), context, does);
        if (key != QKeySequence::UnknownKey)
            action->setShortcut(key);
        action->setEnabled(enabled);
    };
    if (writable) {
        add("&Undo", [&control] { control.Undo(); }, text.CanUndo(), QKeySequence::Undo);
        add("&Redo", [&control] { control.Redo(); }, text.CanRedo(), QKeySequence::Redo);
        menu->addSeparator();
        add("Cu&t", [&control] { control.Cut(); }, selected, QKeySequence::Cut);
    }
    add("&Copy", [&control] { control.Copy(); }, selected, QKeySequence::Copy);
    if (writable) {
        add("&Paste", [&control] { control.Paste(); }, !QGuiApplication::clipboard()->text().isEmpty(),
            QKeySequence::Paste);
        add("Delete", [&control] { control.DeleteSelection(); }, selected, QKeySequence::UnknownKey);
    }
    menu->addSeparator();
    add("Select All", [&control] { control.SelectAll(); }, text.Length() > 0 && !text.AllSelected(),
        QKeySequence::SelectAll);
    return menu;
}

} // namespace platform
