#pragma once

#include <QString>
#include <atomic>
#include <thread>

// A named pipe made for a test where a file is expected. Opening a pipe for reading waits until
// a writer comes, so a program that opens it would hang the test: a watch thread lets any such
// reader through at once (it opens the pipe for writing and closes it again, and the reader finds
// the pipe empty) and remembers that it had to. opened() is false as long as nobody opened it.
class NamedPipe
{
public:
    explicit NamedPipe(const QString& path);
    ~NamedPipe(); // stops the watch; the pipe itself stays where it is

    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool made() const { return m_made; }
    bool opened() const { return m_opened; }
    // True when a named pipe (not a file that replaced it) is still at the path.
    bool stillThere() const;

private:
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_stop{false};
    std::thread m_watch;
};
