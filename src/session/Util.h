#pragma once

#include <QChar>
#include <QString>
#include <memory>
#include <optional>

#include "core/DateTime.h"
#include "platform/dialogs/MessageBox.h"
#include "session/Meeting.h"
#include "session/SessionLock.h"

// The file a new session gets, held for it from the moment it is chosen.
struct TNewSessionFile {
    QString Path;
    std::unique_ptr<TSessionLock> Lock;  // none where the folder can hold no lock (a disc)
};

// Stateless helpers shared by the session windows: the edition, session file names, new and
// loaded sessions, drive queries and the standard prompts.
class TUtil {
public:
    // True in the full edition (records, edits, saves); false in the reader edition. Fixed at
    // build time: each executable links EditionFull.cpp or EditionReader.cpp.
    static const bool IsFullEdition;

    // The folder of the program file, with a trailing "/". TAVRIN_EXE_DIR overrides it, so that
    // tests and the command-line tool can stand for a program installed elsewhere.
    static QString ExeDir();
    // True when at least one file in folder matches the wildcard mask ("*.tvr").
    static bool HasFiles(const QString& folder, const QString& mask);
    // The mount point of the first CD drive with a trailing "/"; empty when there is none.
    static QString FirstCdDrive();
    // True when path lies on a CD drive.
    static bool IsOnCdRom(const QString& path);

    // Session files.

    // The pattern of a session's title and file name: "Справа №%1 вiд %2" with the case number
    // and the date (the "i" of "вiд" is the Latin letter).
    static QString CaseTitle();
    // text with each of the nine characters a Windows file name cannot hold (\ / : * ? " < > |)
    // replaced by `with`.
    static QString ReplaceFileChars(const QString& text, QChar with);
    // folder + "/" + the title with the case number and the hearing date + ".tvr". The case
    // number's forbidden characters become "_"; the date is in the system short date format
    // with "." and the forbidden characters (such as "/") turned into "-". A folder that ends
    // in "/" gives a doubled separator, which names the same file.
    static QString SessionFileName(const QString& folder, const QString& caseNumber,
                                   TDateTime date);
    // Why a session of this case number and date cannot be kept in folder, in Ukrainian: the
    // longest of the names made from its file name (the session file, its folder, protocol,
    // disc marker and lock, the temporary copy, and the hidden names they are written through),
    // with room for the number of a further hearing on that day ("_99"), is longer than the
    // folder's file system allows. Empty when every name fits.
    static QString SessionNameProblem(const QString& folder, const QString& caseNumber,
                                      TDateTime date);
    // True when the session file lies directly in folder (the main archive folder). Doubled
    // and trailing separators make no difference; letter case does, as on the file system.
    static bool LiesInFolder(const QString& sessionFile, const QString& folder);
    // True when a session of that file exists in any form: its file, its folder (the sound, or
    // the copy of a session never saved) or its lock (a new session another program works on).
    static bool SessionNameTaken(const QString& sessionFile);
    // The session's file name with "_2", "_3" ... after the date: the first one not taken.
    static QString FreeSessionFileName(const QString& folder, const QString& caseNumber,
                                       TDateTime date);
    // The file of a new session of this case number and date in folder, with its lock. It is
    // the session's own name when no session has it; otherwise the question
    // "Засідання з таким ім'ям існує. Перезаписати?" offers the next free name, which "Ні" (the
    // default) takes, so that both hearings are kept. "Так" leads to a second question that
    // says what the existing session loses (its entries, phonograms and sound); only its "Так"
    // deletes that session (its file, folder with the sound, protocol and disc marker) and
    // gives its name. None after Cancel, a "Ні" to the second question, or an existing session
    // that another program holds (which is said).
    static std::optional<TNewSessionFile> ConfirmNewSession(const QString& folder,
                                                            const QString& caseNumber,
                                                            TDateTime date);
    // A new session in folder with its header set and empty lists; nothing is written to disk.
    static std::unique_ptr<TMeeting> NewSession(const QString& folder, const QString& caseNumber,
                                                const QString& roomNumber,
                                                const QString& archiveSerial,
                                                const QString& description, TDateTime date);
    // The session file at path, loaded; its errors pass through.
    static std::unique_ptr<TMeeting> LoadSession(const QString& path);
    // The temporary copy's recovery when a just created or loaded session becomes current: the
    // session to make current, which is the copy (taking the session's file name, modified)
    // when it is newer and the user wants it. A session on a CD keeps its copy without a
    // question, unless the copy is all there is of it; a declined copy is deleted. A copy that
    // cannot be read is shown as a warning and left on disk, and the session opens from its
    // own file.
    static std::unique_ptr<TMeeting> RecoverTemp(std::unique_ptr<TMeeting> meeting);

    // Prompts: standard message boxes through the installed TMessageBox. Questions have the
    // caption "Запит" and the question icon, warnings "Попередження" and the error icon.

    // "Зроблені зміни не записані. Записати?" Yes / No / Cancel: the button pressed.
    static TMsgButton AskSaveChanges();
    // "Видалити запис. Ви впевнені?" OK / Cancel: true on OK.
    static bool ConfirmDelete();
    // "Засідання має тимчасовий незбережений файл. Відкрити?" Yes / No: true on Yes.
    static bool AskOpenTemp();
    // Whether to take over the lock of a program that no longer runs: "Запит", Yes / No, saying
    // who held the session; true on Yes.
    static bool AskTakeOverLock(const QString& sessionName, const QString& holder);
    // The text given, OK / Cancel: true on OK. Enter answers with defaultButton.
    static bool Confirm(const QString& text, TMsgButton defaultButton = TMsgButton::Ok);
    // The text given, OK.
    static void ShowWarning(const QString& text);
    // When locked, shows the write-protection notice; returns locked, so that an edit stops.
    static bool CheckLocked(bool locked);
};
