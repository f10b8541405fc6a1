#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs `act` on the modal dialog of type D once it shows; the caller then opens it.
template <class D>
void WhenDialogShown(std::function<void(D&)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start();
}
