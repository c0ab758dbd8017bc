#pragma once
// Help > Help: the README's section on the program, from the README
// installed beside the program, or from the copy built into it.
#include <QString>

class QWidget;

namespace korvelin::app {

// The section "## The program" of the README, up to the next section, in
// Markdown: of "README.md" in programDirectory or in its
// "../share/doc/korvelin", else of the built-in copy.
QString ProgramHelpText(const QString& programDirectory);

// Shows it in a window of its own, beside the main window.
void ShowProgramHelp(QWidget* owner, const QString& programDirectory);

}  // namespace korvelin::app
