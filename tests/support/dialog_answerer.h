// SPDX-License-Identifier: MIT
// For the tests, benchmarks and fuzzers: answers the program's modal
// messages as soon as they show, as a person pressing "OK" would, and tells
// what each showed (its kind, from its icon; its caption; its text) while it
// is open, the program's other windows disabled behind it. The program
// shows its real dialog all the same. The window that was active before is
// made active again once the dialog has gone, as a window manager does (the
// offscreen platform does not): its focus comes back as the window system
// delivers the activation.
#pragma once

#include "platform/dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <QWidget>

#include <functional>
#include <utility>

namespace dialog_answerer {

class Answerer : public QObject {
public:
    explicit Answerer(std::function<void(const platform::DialogRequest&)> told) : told_(std::move(told))
    {
        QCoreApplication::instance()->installEventFilter(this);
        // Once for the process, in front of whatever handles messages then.
        static const bool filtering = [] {
            Previous() = qInstallMessageHandler(WithoutSizeHintsNotice);
            return true;
        }();
        Q_UNUSED(filtering);
    }
    ~Answerer() override { QCoreApplication::instance()->removeEventFilter(this); }
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
        if (!box || !box->isModal())
            return false;
        told_({box->icon() == QMessageBox::Critical ? platform::DialogKind::Exception : platform::DialogKind::Message,
               box->windowTitle(), box->text()});
        // Pressed once the dialog's own loop runs.
        QMetaObject::invokeMethod(
            box,
            [shown = QPointer<QMessageBox>(box), before = QPointer<QWidget>(QApplication::activeWindow())] {
                if (shown)
                    shown->done(QMessageBox::Ok);
                if (before)
                    before->activateWindow();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    // The offscreen platform says this of every dialog it shows (it keeps
    // no size hints), which would fill a fuzzer's log.
    static void WithoutSizeHintsNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message != u"This plugin does not support propagateSizeHints()" && Previous())
            Previous()(type, context, message);
    }
    static QtMessageHandler& Previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }

    std::function<void(const platform::DialogRequest&)> told_;
};

} // namespace dialog_answerer
