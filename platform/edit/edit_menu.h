// SPDX-License-Identifier: MIT
// The input box's context menu: a line edit's entries, in Qt's own words
// (its "QLineEdit" translations, in the user's language where Qt is
// translated), with a read-only box offering only what reads.
#pragma once

#include <memory>

class QMenu;
class QObject;

namespace platform {

class EditControl;

// The menu for control, its actions living as long as context; the caller
// owns the menu.
std::unique_ptr<QMenu> CreateEditMenu(EditControl& control, QObject* context);

} // namespace platform
