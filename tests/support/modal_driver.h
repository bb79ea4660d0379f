#pragma once
// Drives a real modal dialog from inside its own exec(): once a modal widget
// of type T is up, `act` runs on it. Polls, because the dialog appears only
// after the call that runs it has started.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

template <typename T>
void WhenModalShows(std::function<void(T *)> act, int attempts = 500)
{
    QTimer::singleShot(10, qApp, [act = std::move(act), attempts]() mutable {
        if (auto *modal = qobject_cast<T *>(QApplication::activeModalWidget())) {
            if (modal->isVisible()) {
                act(modal);
                return;
            }
        }
        if (attempts > 0)
            WhenModalShows<T>(std::move(act), attempts - 1);
    });
}
