#include "dialogs.h"

#include "title_rule.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace platform {
namespace {

DialogHandler& InstalledHandler()
{
    static DialogHandler handler;
    return handler;
}

// A message box that opens in the middle of the screen rather than over
// whichever window happens to be active.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
};

void Run(const DialogRequest& request)
{
    if (const DialogHandler& handler = InstalledHandler()) {
        handler(request);
        return;
    }
    std::unique_ptr<QMessageBox> box(CreateDialog(request));
    box->exec();
}

} // namespace

void SetDialogHandler(DialogHandler handler) { InstalledHandler() = std::move(handler); }

QString ApplicationTitle()
{
    return QString::fromStdString(
        TitleFromProgramPath(QCoreApplication::applicationFilePath().toStdString()));
}

QMessageBox* CreateDialog(const DialogRequest& request)
{
    auto* box = new CentredMessageBox;
    box->setWindowTitle(request.caption);
    box->setText(request.text);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(request.kind == DialogKind::Exception ? QMessageBox::Critical
                                                       : QMessageBox::NoIcon);
    box->setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = box->addButton(QMessageBox::Ok);
    ok->setIcon(QIcon()); // a plain "OK", whatever the style puts on dialog buttons
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    return box;
}

void ShowMessage(const QString& text)
{
    Run({DialogKind::Message, ApplicationTitle(), text});
}

QString ExceptionDisplayText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowException(const std::exception& error)
{
    Run({DialogKind::Exception, ApplicationTitle(),
         ExceptionDisplayText(QString::fromUtf8(error.what()))});
}

} // namespace platform
