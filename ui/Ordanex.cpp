// SPDX-License-Identifier: MIT
// Ordanex: start the application, create the main form, run until it closes.
#include "ui/Unit1.h"

#include "platform/application.h"

#include <QIcon>

int main(int argc, char* argv[])
{
    platform::TApplication application(argc, argv);
    // Ties the window to its menu entry and icon on the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ordanex.Ordanex"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.ordanex.Ordanex")));
    {
        TForm1 form;
        Form1 = &form;
        form.show();
        application.exec();
        Form1 = nullptr;
    }
    return 0;
}
