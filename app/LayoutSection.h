#pragma once
// The "Layout" section of the settings file: the layout choices beside the
// nine options, in the words of korvelin-fmt's readable keys.
#include "ini_file.h"
#include "korvelin/engine.h"

// "style" first, then each point's own key over it. A missing section, key
// or unknown word gives the design's choice (off), so that a file from
// before the section keeps its meaning. The block-structure messages are
// not a layout choice and stay as they are.
void ReadLayoutSection(const CSimpleIniA& ini, korvelin::FormatChoices& choices);

// Every point's key, and "style" while the points agree on one (removed for
// a mix, so that it cannot contradict them).
void WriteLayoutSection(CSimpleIniA& ini, const korvelin::FormatChoices& choices);
