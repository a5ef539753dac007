#pragma once

#include <QIcon>
#include <QString>

// The images of the main window's actions: 27 slots, each an icon of the desktop's freedesktop
// theme with a drawing of the program's own standing in where the theme has none.
namespace appicons {

enum TSlot : int {
    New,
    Open,
    Save,
    SaveCd,
    Preview,
    Print,
    Exit,
    ActorList,
    Template,
    Add,
    Delete,
    Options,
    Property,
    Lock,
    Volume,
    Record,
    Play,
    Back,
    Stop,
    About,
    Contents,
    Pause,
    TimeCorrection,
    Folder,
    Journal,
    Unlock,
    Information,
    Count
};

// The theme's name for a slot ("document-new" ...).
QString ThemeName(int slot);
// The program's own drawing of a slot, used where the theme lacks the icon.
QIcon Drawn(int slot);
// The theme icon of the slot, or its drawing.
QIcon Icon(int slot);
// The program's icon: the theme's "tavrin", else the drawn one.
QIcon ProgramIcon();

}  // namespace appicons
