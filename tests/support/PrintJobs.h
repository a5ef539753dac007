#pragma once

// The jobs that the project's test print scheduler keeps as files: each job is
// QUEUE/job-N.pdf with its attributes in QUEUE/job-N.attrs beside it.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>

namespace testprint {

// The PDF of the job with a title in a queue of the jobs folder, once the scheduler has written
// it; empty when no such job arrives in time. Events are handled while waiting.
inline QString JobFile(const QString& jobsFolder, const QString& queue, const QString& title,
                       int waitMs = 20'000) {
    const QDir folder(jobsFolder + u'/' + queue);
    QElapsedTimer timer;
    timer.start();
    do {
        for (const QString& attrs : folder.entryList({QStringLiteral("*.attrs")}, QDir::Files)) {
            QFile file(folder.filePath(attrs));
            if (file.open(QIODevice::ReadOnly) &&
                QString::fromUtf8(file.readAll())
                    .contains(QStringLiteral("title=") + title + u'\n')) {
                const QString pdf = folder.filePath(attrs.chopped(6) + QStringLiteral(".pdf"));
                if (QFile::exists(pdf)) {
                    return pdf;
                }
            }
        }
        QCoreApplication::processEvents();
        QThread::msleep(100);
    } while (timer.elapsed() < waitMs);
    return QString();
}

}  // namespace testprint
