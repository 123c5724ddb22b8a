// SPDX-License-Identifier: MIT
#include "platform/dialogs.h"

#include "platform/title_rule.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <memory>
#include <vector>

namespace platform {
namespace {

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

// Disables the application's open windows for as long as it lives, and
// gives each its enabled state and its focus back afterwards. A modal dialog
// alone only blocks the mouse and keys: screen readers would still see the
// windows behind it enabled and could press their buttons.
class OtherWindowsDisabled {
public:
    OtherWindowsDisabled()
    {
        const QWidget* active = QApplication::activeWindow();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || !window->isEnabled() ||
                window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
                continue;
            windows_.push_back({window, window->focusWidget()});
            if (window == active || !owner_)
                owner_ = window;
        }
        for (const Disabled& disabled : windows_)
            disabled.window->setEnabled(false);
    }

    ~OtherWindowsDisabled()
    {
        for (const Disabled& disabled : windows_) {
            if (!disabled.window)
                continue;
            disabled.window->setEnabled(true);
            if (disabled.focus)
                disabled.focus->setFocus(Qt::OtherFocusReason);
        }
    }

    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

    // The window the dialog belongs to: the active one, or else the first.
    QWidget* Owner() const { return owner_; }

private:
    struct Disabled {
        QPointer<QWidget> window;
        QPointer<QWidget> focus;
    };
    std::vector<Disabled> windows_;
    QPointer<QWidget> owner_;
};

std::unique_ptr<QMessageBox> CreateDialog(const DialogRequest& request, QWidget* owner)
{
    auto box = std::make_unique<CentredMessageBox>();
    // A title and a close button, but no minimising or maximising: a dialog
    // minimised on its own would leave a window that answers nothing.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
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
    // Transient for its window, so that the window manager or compositor
    // keeps it above that window and with it. The window is not made its
    // parent: disabling the window would disable the dialog as well.
    if (owner && owner->windowHandle()) {
        box->winId();
        box->windowHandle()->setTransientParent(owner->windowHandle());
    }
    return box;
}

void Run(const DialogRequest& request)
{
    const OtherWindowsDisabled disabled;
    CreateDialog(request, disabled.Owner())->exec();
}

} // namespace

QString ApplicationTitle()
{
    return QString::fromStdString(
        TitleFromProgramPath(QCoreApplication::applicationFilePath().toStdString()));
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
