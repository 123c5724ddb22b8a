// SPDX-License-Identifier: MIT
#include "platform/application.h"

#include "platform/memo/memo_accessible.h"

namespace platform {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Screen readers see the memos through their own interface.
    InstallMemoAccessibility();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
        return true;
    }
}

} // namespace platform
