#pragma once
// The options dialog: edits a working copy of the main window's options and
// formats a built-in example with it while the user changes them.
#include <QDialog>

#include "format_options.h"

class TFrmOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFrmOptions(korvelin::FormatOptions& currentOptions, QWidget* parent = nullptr);
    ~TFrmOptions() override;

private:
    korvelin::FormatOptions& CurrentOptions;
};
