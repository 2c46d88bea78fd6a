#pragma once

#include "app/ReaderSession.h"
#include "app/ReadingPlan.h"

#include <QObject>
#include <QString>

// The reading plan of this user and the chapters read in it, kept in the settings (key
// "ReadingPlan", the text form of ReadingPlanState): handed to the store on every change, and
// written to the file with the other settings when the program closes. While a plan is chosen it
// follows the session's page: a chapter is read once a step (the spin button, the scroll bar)
// shows its last verse, or any page shows the whole chapter, first verse to last; a query's
// pages mark nothing. Chapters are kept by reference, so that they stay read in every
// translation.
class ReadingProgress : public QObject
{
    Q_OBJECT
public:
    static QString settingsKey() { return QStringLiteral("ReadingPlan"); }

    // Reads the kept plan from the settings store; a key that does not read is no plan.
    explicit ReadingProgress(ReaderSession& session, QObject* parent = nullptr);

    const ReadingPlanState& state() const { return m_state; }
    // The plan chosen; null when none is.
    const ReadingPlan* plan() const { return m_state.plan ? &ReadingPlan::of(*m_state.plan) : nullptr; }
    bool isRead(PlanChapter chapter) const { return m_state.read.count(chapter) > 0; }

    // Chooses `kind` from `start`; the chapters read stay read.
    void choose(ReadingPlan::Kind kind, const QDate& start);
    // Marks `chapter` read or not; nothing happens without a plan.
    void setRead(PlanChapter chapter, bool read);

Q_SIGNALS:
    // The plan, its start or the chapters read changed.
    void changed();

private:
    void pageShown(ReaderSession::Move how);
    void keep();

    ReaderSession& m_session;
    ReadingPlanState m_state;
};
