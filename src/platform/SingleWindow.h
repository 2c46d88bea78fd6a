#pragma once

#include <QPointer>
#include <QWidget>

// The one window of a kind that may be open at a time. A window is open while it is shown; what
// becomes of one that has closed depends on the kind: the next `get` makes a new one in its
// place, or shows the same one again.
template<typename T>
class SingleWindow
{
public:
    enum class Closed {
        DeletesItself, // the window deletes itself on close (Qt::WA_DeleteOnClose); `get` makes a new one
        KeptUntilNext, // the closed window is kept until the next `get`, which deletes it and makes a new one
        ShownAgain,    // the closed window is kept, and the next `get` gives it to be shown again
    };

    explicit SingleWindow(Closed closed = Closed::DeletesItself)
        : m_closed(closed)
    {
    }

    // The window held, open or closed; null when there is none.
    T* window() const { return m_window.data(); }
    bool isOpen() const { return m_window && m_window->isVisible(); }
    // The open window, or null.
    T* current() const { return isOpen() ? m_window.data() : nullptr; }

    // The open window; when none is open, the closed one where it is shown again, or else the new
    // one that `make` returns. The caller shows it.
    template<typename Make>
    T* get(Make&& make)
    {
        if (isOpen() || (m_window && m_closed == Closed::ShownAgain))
            return m_window;
        if (m_closed == Closed::KeptUntilNext)
            delete m_window.data();
        m_window = make();
        return m_window;
    }

    // A new window from `make` in place of the one held, open or not, which is hidden at once
    // and deleted once control is back in the event loop.
    template<typename Make>
    T* replace(Make&& make)
    {
        if (T* old = m_window.data()) {
            old->hide();
            old->deleteLater();
        }
        m_window = make();
        return m_window;
    }

    // Closes the open window, if one is.
    void close()
    {
        if (isOpen())
            m_window->close();
    }

private:
    QPointer<T> m_window;
    Closed m_closed;
};
