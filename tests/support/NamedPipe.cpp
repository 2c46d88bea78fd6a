/*
 * Makes a FIFO and polls it from a thread about every 20 ms, opening it without blocking so that
 * the open fails while no reader is there; the destructor stops and joins the thread.
 */
#include "NamedPipe.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

NamedPipe::NamedPipe(const QString& path)
    : m_path(path)
{
    const QByteArray native = QFile::encodeName(path);
    m_made = ::mkfifo(native.constData(), 0644) == 0;
    if (!m_made)
        return;
    m_watch = std::thread([this, native] {
        while (!m_stop) {
            // Succeeds only while a reader has the pipe open (or waits in open()).
            const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

NamedPipe::~NamedPipe()
{
    m_stop = true;
    if (m_watch.joinable())
        m_watch.join();
}

bool NamedPipe::stillThere() const
{
    struct stat st
    {
    };
    // lstat does not follow links, so a link to a pipe counts as replaced.
    return ::lstat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}
