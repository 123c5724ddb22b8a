// SPDX-License-Identifier: MIT
// Ordanex: start the application, create the main form, run until it closes.
#include "ui/Unit1.h"

#include "platform/application.h"

#include <QIcon>
#include <QTimer>
#include <QWindow>

namespace {

// The window's icon for window managers that show one, built into the
// program in the sizes they use.
QIcon WindowIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/%1x%1/org.ordanex.Ordanex.png").arg(size), QSize(size, size));
    return icon;
}

// Gives the windows their icon once the first is on the screen: reading the
// icon and sending it to the window system before would hold up the
// window's first appearance by a twentieth (by a fifth with the icon
// theme's copies, which go up to 256 px).
class IconOnceShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [] { QApplication::setWindowIcon(WindowIcon()); });
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    platform::TApplication application(argc, argv);
    // Ties the window to its menu entry (and through it its icon) on the
    // desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ordanex.Ordanex"));
    IconOnceShown icon;
    {
        TForm1 form;
        Form1 = &form;
        form.show();
        form.windowHandle()->installEventFilter(&icon);
        application.exec();
        Form1 = nullptr;
    }
    return 0;
}
