#pragma once

#include <memory>

#include "app/StartForm.h"

class TEditActorForm;
class TLastFrm;
class TMainForm;
class TNewFrm;
class TOptionsDialog;

// The program's windows, made once at start: the start dialog (which loads the settings), the
// options dialog, then the dialogs the main window reuses (new-session, open, participants)
// and the main window. They go in the reverse order.
class TProgramWindows {
public:
    explicit TProgramWindows(TStartForm::TFreeSpaceSource freeSpace = TStartForm::SystemFreeSpace);
    ~TProgramWindows();

    std::unique_ptr<TStartForm> StartForm;
    std::unique_ptr<TOptionsDialog> Options;
    std::unique_ptr<TNewFrm> NewFrm;
    std::unique_ptr<TLastFrm> LastFrm;
    std::unique_ptr<TEditActorForm> EditActorForm;
    std::unique_ptr<TMainForm> MainForm;
};

// Failures the editor control meets while the user types and clicks go to the program's
// general error handler, as every other failure does.
void InstallErrorHandlers();

// The program: the application with its error handler and message box, the windows, and the
// start dialog until it closes. The exit code.
int RunProgram(int argc, char** argv);
