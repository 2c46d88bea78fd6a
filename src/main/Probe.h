#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// A read-only window on the running program for the end-to-end tests: when the environment
// names a socket in LECTORIA_PROBE, every connection to it receives one JSON document that lists
// the top-level windows and their named controls (class, place on the screen, visibility, text
// or value), the active window and the focused control; for the main window also the verse that
// the note box writes to and the verse database read. It never changes anything, and it answers
// from whatever event loop runs, modal message boxes included.
class Probe : public QObject
{
    Q_OBJECT
public:
    // Starts the probe when LECTORIA_PROBE is set; otherwise does nothing.
    static void startFromEnvironment();

private:
    explicit Probe(const QString& path);
    void answer();

    QLocalServer* m_server;
};
