// SPDX-License-Identifier: MIT
// The application object: Qt's, plus the default exception display for
// exceptions that leave an event handler.
#pragma once

#include <QApplication>

#include <exception>
#include <utility>

#include "platform/dialogs.h"

namespace platform {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    // Delivers events; an exception that still escapes a handler here is
    // shown by the default display instead of unwinding through Qt's loop.
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs an event handler, showing any exception that leaves it with the
// default display; the program goes on. Handlers connected to Qt signals go
// through this, so that no exception has to cross Qt's own frames.
template <typename Handler>
void RunEventHandler(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

} // namespace platform
