#include "Frmopt.h"

TFrmOptions::TFrmOptions(korvelin::FormatOptions& currentOptions, QWidget* parent)
    : QDialog(parent), CurrentOptions(currentOptions) {}

TFrmOptions::~TFrmOptions() = default;
