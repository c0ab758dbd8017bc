#pragma once
// The program's four windows, created once and in a fixed order: the main
// window (whose creation reads the settings file), the options dialog, the
// about box and the debug window.

// Creates them and sets FrmMain, FrmOptions, FrmAboutBox and FrmDebug. An
// exception in a window's creation handler is shown and the creation goes on.
void CreateForms();

// Releases them, in the reverse order.
void DestroyForms();
