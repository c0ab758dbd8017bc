#pragma once
// The "Options" section of the settings file: the nine fields of
// FormatOptions, one key each, in record order.
#include "ini_file.h"
#include "korvelin/engine.h"

// Reads the nine keys in record order, storing each field as soon as it is
// read. A value out of its field's range throws ERangeError ("Range check
// error"): the fields read before it keep their new values, the rest stay as
// they were. A missing, empty or non-numeric value reads as the field's
// ProgramDefault (0 for every field).
void ReadOptionsSection(const CSimpleIniA& ini, korvelin::FormatOptions& options);

// Sets the nine keys from options, in record order, as plain decimal numbers.
void WriteOptionsSection(CSimpleIniA& ini, const korvelin::FormatOptions& options);
