// SPDX-License-Identifier: MIT
// Ordanex: start the application, create the main form, run until it closes.
#include "ui/Unit1.h"

#include "platform/application.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <QWindow>

namespace {

// The window's icon for window managers that show one, built into the
// program in the sizes they use (ui/CMakeLists.txt names them), one folder
// a size, "16x16" and so on.
QIcon WindowIcon()
{
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (sizes.hasNext()) {
        const QString folder = sizes.next();
        const int side = QFileInfo(folder).fileName().section(QLatin1Char('x'), 0, 0).toInt();
        icon.addFile(folder + QStringLiteral("/org.ordanex.Ordanex.png"), QSize(side, side));
    }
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
