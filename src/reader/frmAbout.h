#pragma once

#include <QDialog>

class QPushButton;

// The about box: the program's picture, its name and version, and an Ok button.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QPushButton* cmdOk;

protected:
    void paintEvent(QPaintEvent* event) override;
};
