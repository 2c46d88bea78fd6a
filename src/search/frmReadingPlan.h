#pragma once

#include "app/ReadingPlan.h"

#include <QDialog>
#include <QString>
#include <QTimer>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class ReaderWindow;
class ReadingProgress;

// The window "Reading Plan": the plan chosen and its start date, today's chapters with a tick
// for each chapter read, the plan's progress and the days behind or ahead. Ticking a chapter marks
// it read and unticking unmarks it; Enter or a double-click on a chapter shows it in the main
// window, a jump that Back returns from. It follows the progress as the reader pages through the
// main window and another translation read.
class frmReadingPlan : public QDialog
{
    Q_OBJECT
public:
    frmReadingPlan(ReaderWindow& main, ReadingProgress& progress);

    // Shows the first verse of the selected chapter (the first of today's when none is selected)
    // in the main window; false when the list is empty or the Bible read lacks the chapter (which
    // is then named to the user).
    bool goToSelected();
    // The chapter of row `row` of today's list.
    PlanChapter chapterAt(int row) const;

    QLabel* lblPlan;
    QComboBox* cboPlan;
    QLabel* lblStart;
    QDateEdit* dtStart;
    QLabel* lblDay;
    QLabel* lblToday;
    QListWidget* lstToday;
    QProgressBar* prgPlan;
    QLabel* lblProgress;
    QLabel* lblSchedule;
    QPushButton* cmdGoTo;
    QPushButton* cmdClose;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void planChosen();
    void savePlace();

    ReaderWindow& m_main;
    ReadingProgress& m_progress;
    std::vector<PlanChapter> m_today;
    bool m_refreshing = false;
    QTimer m_midnight;
};

// Shows the one Reading Plan window, loading it when it is not open; null before
// registerReadingPlan() gave the main window its reading progress.
frmReadingPlan* showReadingPlan(ReaderWindow& main);
// The reading progress that registerReadingPlan() made for the main window; null before.
ReadingProgress* readingProgress();
