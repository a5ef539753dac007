/*
 * Starts the program and ties its windows together. RunProgram sets up the application,
 * translation, message box and error handlers before it makes the windows, then runs the event
 * loop until the start dialog finishes. TProgramWindows passes the start dialog's settings by
 * reference to the other windows, which fixes the order of making and destroying them.
 */
#include "app/Program.h"

#include "app/AppHelp.h"
#include "app/AppIcons.h"
#include "app/AppMessageBox.h"
#include "app/GeneralError.h"
#include "app/LastForm.h"
#include "app/MainForm.h"
#include "app/NewForm.h"
#include "app/OptionsDialog.h"
#include "core/QtTranslation.h"
#include "editor/control/TextEditor.h"
#include "session/Util.h"
#include "templates/participants/EditActorForm.h"

TProgramWindows::TProgramWindows(TStartForm::TFreeSpaceSource freeSpace) {
    StartForm = std::make_unique<TStartForm>(std::move(freeSpace));
    TSetting& settings = StartForm->Settings();
    Options = MakeOptionsDialog(settings);
    // The main window needs the dialogs it reuses; they are made first and wait unseen.
    NewFrm = std::make_unique<TNewFrm>();
    LastFrm = std::make_unique<TLastFrm>(settings);
    EditActorForm = std::make_unique<TEditActorForm>(generalerror::Show);
    MainForm =
        std::make_unique<TMainForm>(settings, *NewFrm, *LastFrm, Options.get(), *EditActorForm);
    // The start dialog exists before the windows it works with, so it receives them only now.
    StartForm->SetWindows(*MainForm, *LastFrm);
}

TProgramWindows::~TProgramWindows() {
    // The main window owns the session; the dialogs it uses outlive it.
    MainForm.reset();
    EditActorForm.reset();
    LastFrm.reset();
    NewFrm.reset();
    Options.reset();
    // Last, because the settings the other windows were given come from it.
    StartForm.reset();
}

void InstallErrorHandlers() {
    TMvTextEditor::SetErrorHandler(generalerror::Show);
}

int RunProgram(int argc, char** argv) {
    TTavrinApplication application(argc, argv);
    application.setApplicationName(TUtil::IsFullEdition ? QStringLiteral("tavrin")
                                                        : QStringLiteral("TavrinR"));
    application.setWindowIcon(appicons::ProgramIcon());
    // Hiding or closing a window must not end the program; only the start dialog's finished
    // signal, connected below, quits.
    application.setQuitOnLastWindowClosed(false);
    // Without it Qt's standard buttons and dialogs would be English; the program goes on.
    qttranslation::InstallQtUkrainian(application);
    TMessageBox::Install(std::make_unique<TAppMessageBox>());
    apphelp::SetHelpFile(apphelp::DefaultHelpFile);
    InstallErrorHandlers();

    int code = 0;
    try {
        TProgramWindows windows;
        QObject::connect(windows.StartForm.get(), &QDialog::finished, &application,
                         [] { QApplication::quit(); });
        windows.StartForm->show();
        code = application.exec();
    } catch (...) {
        // An exception that gets out of making the windows or of the event loop is shown here and
        // turns the exit code to 1.
        generalerror::ShowCurrent();
        code = 1;
    }
    // The windows were local to the try block and are already destroyed when the message box is
    // removed.
    TMessageBox::Install(nullptr);
    return code;
}
