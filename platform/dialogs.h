// SPDX-License-Identifier: MIT
// The application's modal dialogs: the plain message and the default
// exception display. While a dialog is open the application's other windows
// are disabled, for the mouse and keys as well as for screen readers and
// their actions.
#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace platform {

enum class DialogKind {
    Message,   // no icon, one "OK"
    Exception, // stop icon, one "OK"
};

struct DialogRequest {
    DialogKind kind;
    QString caption;
    QString text;
};

// The application's title: set by nobody, so derived from the program file.
QString ApplicationTitle();

// Shows text modally, captioned with the application's title, and waits
// until the user closes the dialog.
void ShowMessage(const QString& text);

// The default display of an exception that left an event handler.
void ShowException(const std::exception& error);

// The exception's message as the display shows it: a "." is appended when
// the last character sorts above ".".
QString ExceptionDisplayText(const QString& message);

} // namespace platform
