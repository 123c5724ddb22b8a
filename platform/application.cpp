// SPDX-License-Identifier: MIT
#include "platform/application.h"

#include "platform/accessibility.h"
#include "platform/paint_check.h"

#include <QWidget>

namespace platform {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    InstallAccessibility();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
#ifdef ORDANEX_PAINT_CHECK
        // A window paints what changed on an update request.
        if (event->type() == QEvent::UpdateRequest && receiver->isWidgetType()) {
            const bool handled = QApplication::notify(receiver, event);
            CheckPaintCycle(static_cast<QWidget*>(receiver));
            return handled;
        }
#endif
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
        return true;
    }
}

} // namespace platform
