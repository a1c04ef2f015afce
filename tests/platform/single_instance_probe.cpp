// SPDX-License-Identifier: GPL-3.0-or-later
// A tiny program that runs the single-instance logic for the tests.
//
//   single_instance_probe first <title>   becomes the running instance: prints "listening",
//                                          then "raise requested" for each later start; ends
//                                          when its standard input closes.
//   single_instance_probe second <title>  exits 0 when a running instance was found (and
//                                          asked to come forward), else 3.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "platform/qt/single_instance.h"

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        return 2;
    }
    platform::SingleInstance instance(QString::fromLocal8Bit(argv[2]));
    if (std::strcmp(argv[1], "second") == 0) {
        return instance.notifyRunningInstance() ? 0 : 3;
    }
    if (!instance.listen([] { say("raise requested"); })) {
        say("taken");
        return 4;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            app.quit();
        }
    });
    say("listening");
    return app.exec();
}
