#pragma once
// The debug window: the option lines of every run and the engine's messages.
// It has no code of its own; the main window fills and empties its memo.
#include <QDialog>

class QPlainTextEdit;

namespace korvelin::app {
class TPanel;
}

class TFrmDebug : public QDialog {
    Q_OBJECT
public:
    // The memo keeps the latest lines only, so that a file full of illegal
    // characters cannot make it slow to use.
    static constexpr int kMaxDebugLines = 10000;

    explicit TFrmDebug(QWidget* parent = nullptr);

    korvelin::app::TPanel* Panel1;
    QPlainTextEdit* MmoDebug;
};

extern TFrmDebug* FrmDebug;
