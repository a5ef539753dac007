#pragma once

class TMeeting;

// The order of the open dialog's session list.
namespace sessionorder {

// Compares two sessions by a column of the list: 0 the case number and 2 the description, both
// case-insensitive for Latin letters only (other characters by their Windows-1251 codes, so
// that "є", "і", "ї" and "ґ" come before "А"); 1 the hearing date in hundredths of a day, so
// that dates closer than half a hundredth compare equal. The result's sign is multiplied by
// direction (+1 or -1).
int Compare(const TMeeting& a, const TMeeting& b, int column, int direction);

// The sort column and direction: by date, newest first, until a header is clicked.
struct TSortState {
    int Column = 1;
    int Direction = -1;

    // Clicking the same column again reverses the direction; a new column starts at -1.
    void Click(int column);
};

}  // namespace sessionorder
