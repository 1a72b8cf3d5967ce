// A modal loop that nothing ends makes its test fail instead of hang: when the time is up, the
// help window's modal state is cancelled, with a failure of its own where one is named.
#pragma once

#include "help/SyncWindow.h"

#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace testsupport {

class ModalWatchdog {
public:
    explicit ModalWatchdog(int milliseconds, const char* failure = nullptr) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [failure] {
            if (failure) ADD_FAILURE() << failure;
            SyncWindow::FormSync->setModalResult(vcl::mrCancel);
        });
        m_timer.start(milliseconds);
    }

private:
    QTimer m_timer;
};

}  // namespace testsupport
