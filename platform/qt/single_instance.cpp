#include "platform/qt/single_instance.h"

#include <QWidget>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#include <QLocalServer>
#include <QLocalSocket>
#endif

namespace platform {

#ifdef _WIN32

// The hidden top-level window that identifies the running instance. A second start calls
// SetForegroundWindow and ShowWindow(SW_RESTORE) on it; the window stays hidden and passes the
// request on to the user-interface code.
struct SingleInstance::Impl {
    static constexpr UINT kRaiseMessage = WM_APP + 1;
    HWND window = nullptr;
    std::function<void()> onRaiseRequested;

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        switch (message) {
            case WM_SHOWWINDOW:
                if (wparam) {
                    PostMessageA(hwnd, kRaiseMessage, 0, 0);
                }
                break;
            case WM_SYSCOMMAND:
                if ((wparam & 0xFFF0) == SC_RESTORE) {
                    PostMessageA(hwnd, kRaiseMessage, 0, 0);
                    return 0;
                }
                break;
            case kRaiseMessage:
                if (IsWindowVisible(hwnd)) {
                    ShowWindow(hwnd, SW_HIDE);
                }
                if (self != nullptr && self->onRaiseRequested) {
                    self->onRaiseRequested();
                }
                return 0;
            default:
                break;
        }
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }

    ~Impl() {
        if (window != nullptr) {
            DestroyWindow(window);
        }
    }
};

bool SingleInstance::notifyRunningInstance() {
    const QByteArray title = title_.toLocal8Bit();
    HWND running = FindWindowA(kApplicationClass, title.constData());
    if (running == nullptr) {
        return false;
    }
    SetForegroundWindow(running);
    ShowWindow(running, SW_RESTORE);
    return true;
}

bool SingleInstance::listen(std::function<void()> onRaiseRequested) {
    impl_->onRaiseRequested = std::move(onRaiseRequested);
    HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &Impl::procedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kApplicationClass;
    if (RegisterClassA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return false;
    }
    const QByteArray title = title_.toLocal8Bit();
    impl_->window = CreateWindowExA(WS_EX_TOOLWINDOW, kApplicationClass, title.constData(),
                                    WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, module, nullptr);
    if (impl_->window == nullptr) {
        return false;
    }
    SetWindowLongPtrA(impl_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl_.get()));
    return true;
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
