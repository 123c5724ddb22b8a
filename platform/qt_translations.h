// SPDX-License-Identifier: MIT
// Qt's own translations for the desktop's language: the words Qt's widgets
// speak (the input box's and the memos' menus borrow them), as a program's
// standard edit menus speak the system's language. The program's own
// captions and messages are no translation's.
#pragma once

namespace platform {

// Installs Qt's translation (qtbase) for the system locale's languages,
// where one is installed; English otherwise. Once, after the application
// object is made.
void InstallQtTranslations();

} // namespace platform
