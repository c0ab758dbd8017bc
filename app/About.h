#pragma once
// The about box: the program's icon, name, version and date.
#include <QDialog>

class QLabel;
class QPushButton;
class QFrame;

class TFrmAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAboutBox(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Label1;
    QPushButton* OKButton;
};

extern TFrmAboutBox* FrmAboutBox;
