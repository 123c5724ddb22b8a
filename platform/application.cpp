// SPDX-License-Identifier: MIT
#include "platform/application.h"

#include "platform/accessibility.h"

namespace platform {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    InstallAccessibility();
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
