// SPDX-License-Identifier: MIT
#include "platform/application.h"

#include "platform/accessibility.h"
#include "platform/qt_translations.h"

namespace platform {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    InstallAccessibility();
    InstallQtTranslations();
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
