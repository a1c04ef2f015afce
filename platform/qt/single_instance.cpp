// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/single_instance.h"

#include <QWidget>

#ifdef _WIN32
#include "platform/identity_window.h"
#else
#include <unistd.h>
#include <QLocalServer>
#include <QLocalSocket>
#endif

namespace platform {

#ifdef _WIN32

// The hidden top-level window that identifies the running instance (platform/identity_window.h).
struct SingleInstance::Impl {
    std::unique_ptr<IdentityWindow> window;
};

bool SingleInstance::notifyRunningInstance() {
    return bring_running_instance_forward(title_.toLocal8Bit().toStdString());
}

bool SingleInstance::listen(std::function<void()> onRaiseRequested) {
    impl_->window = std::make_unique<IdentityWindow>(title_.toLocal8Bit().toStdString(),
                                                     std::move(onRaiseRequested));
    return impl_->window->created();
}

QString SingleInstance::serverName() const {
    return title_ + QLatin1Char('-') + qEnvironmentVariable("USERNAME");
}

#else

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kReplyTimeoutMs = 2000;
const QByteArray kRaiseRequest = "raise\n";
const QByteArray kRaiseReply = "ok\n";

}  // namespace

// A local socket named for the title and the user stands for the running instance.
struct SingleInstance::Impl {
    QLocalServer server;
    std::function<void()> onRaiseRequested;

    void accept() {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket,
                             [this, socket] { answer(socket); });
        }
    }

    void answer(QLocalSocket* socket) {
        while (socket->canReadLine()) {
            if (socket->readLine() == kRaiseRequest) {
                socket->write(kRaiseReply);
                socket->flush();
                if (onRaiseRequested) {
                    onRaiseRequested();
                }
            }
        }
    }
};

bool SingleInstance::notifyRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    socket.write(kRaiseRequest);
    socket.waitForBytesWritten(kReplyTimeoutMs);
    // The reply only tells that the request arrived; a running instance was found either way.
    while (!socket.canReadLine() && socket.waitForReadyRead(kReplyTimeoutMs)) {
    }
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen(std::function<void()> onRaiseRequested) {
    impl_->onRaiseRequested = std::move(onRaiseRequested);
    QLocalServer& server = impl_->server;
    // No socket options: with them Qt renames a fresh socket over the name, which would take
    // the name from a running instance instead of failing with AddressInUseError.
    server.setSocketOptions(QLocalServer::NoOptions);
    QObject::connect(&server, &QLocalServer::newConnection, &server, [this] { impl_->accept(); });
    if (server.listen(serverName())) {
        return true;
    }
    if (server.serverError() != QAbstractSocket::AddressInUseError) {
        return false;
    }
    // The name is taken: by a live instance, or by a socket file a crashed one left behind.
    QLocalSocket probe;
    probe.connectToServer(serverName());
    if (probe.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    QLocalServer::removeServer(serverName());
    return server.listen(serverName());
}

QString SingleInstance::serverName() const {
    return title_ + QLatin1Char('-') + QString::number(::getuid());
}

#endif

SingleInstance::SingleInstance(QString title)
    : title_(std::move(title)), impl_(std::make_unique<Impl>()) {}

SingleInstance::~SingleInstance() = default;

void SingleInstance::bringToFront(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    // Restoring keeps a maximised window maximised, as SW_RESTORE does.
    if (window->windowState() & Qt::WindowMinimized) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace platform
