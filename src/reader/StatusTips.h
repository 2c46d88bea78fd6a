#pragma once

#include <QObject>
#include <QString>
#include <map>

class QStatusBar;
class QWidget;

// A dialog's status line `help` and its one-line hints: moving the pointer over a watched
// control writes that control's hint; a hint stays until another replaces it.
class StatusTips : public QObject
{
    Q_OBJECT
public:
    // Makes the status line `help` along the bottom edge of `dialog`, showing `opening`.
    StatusTips(QWidget* dialog, const QString& opening);

    // Shows `hint` whenever the pointer moves over `control`.
    void watch(QWidget* control, const QString& hint);
    // Writes `hint` now (a control pressed or changed).
    void show(const QString& hint);
    QString text() const;

    QStatusBar* line() const { return m_line; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStatusBar* m_line;
    std::map<QObject*, QString> m_hints;
};
