#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <string>
#include <vector>

#include "audio/capture/Recorder.h"

// Records a recorder's events for the tests, running the event loop as the window would.
namespace recorderevents {

inline QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

struct TRecording {
    std::vector<std::string> Events;  // "open", "data", "close", "error"
    std::vector<QByteArray> Buffers;
    QString Error;
    bool Closed = false;

    void Watch(TRecorder& recorder) {
        QObject::connect(&recorder, &TRecorder::OnOpen, [this] { Events.push_back("open"); });
        QObject::connect(&recorder, &TRecorder::OnData, [this](const QByteArray& data) {
            Events.push_back("data");
            Buffers.push_back(data);
        });
        QObject::connect(&recorder, &TRecorder::OnClose, [this] {
            Events.push_back("close");
            Closed = true;
        });
        QObject::connect(&recorder, &TRecorder::OnError, [this](const QString& message) {
            Events.push_back("error");
            Error = message;
        });
    }

    QByteArray Bytes() const {
        QByteArray all;
        for (const QByteArray& buffer : Buffers) {
            all += buffer;
        }
        return all;
    }
};

// Runs the event loop until `done` or `timeoutMs` passed.
template <typename Done>
inline void RunUntil(Done done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Starts, lets the events run for at least `ms` and until `minBuffers` buffers came, stops and
// waits for the close event. (The test server's sine sources send their sound in bursts up to
// two seconds apart: a short recording must wait for one.)
inline TRecording Record(TRecorder& recorder, int ms, std::size_t minBuffers = 1) {
    TRecording recording;
    recording.Watch(recorder);
    recorder.Start();
    QElapsedTimer timer;
    timer.start();
    RunUntil([&] { return timer.elapsed() >= ms && recording.Buffers.size() >= minBuffers; },
             ms + 10000);
    recorder.Stop();
    RunUntil([&] { return recording.Closed; });
    // The connections write into this function's record; the next recording watches anew.
    QObject::disconnect(&recorder, nullptr, nullptr, nullptr);
    return recording;
}

}  // namespace recorderevents
