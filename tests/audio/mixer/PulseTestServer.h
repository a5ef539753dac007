#pragma once

// The test sound server from a test's side: pactl calls, the server's state as pactl tells it,
// and waiting for queued notices on the test's thread.

#include <QString>
#include <QStringList>
#include <functional>

namespace pulsetest {

// Runs pactl with the arguments; its standard output. A failing pactl fails the test.
QString Pactl(const QStringList& arguments);
// The server's default source.
QString DefaultSource();
// The volumes of a source in pactl's raw values, one per channel ("30000 40000").
QString SourceVolume(const QString& source);
// Loads a module; its index, for Unload.
QString LoadModule(const QStringList& arguments);
void Unload(const QString& module);
// Puts the server back as the tests found it: default source "tavrin_mic", every source at full
// volume and not muted.
void Reset();

// Runs the event loop until done() or timeoutMs passed; done()'s last answer.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

}  // namespace pulsetest
