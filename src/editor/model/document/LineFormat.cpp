/*
 * Moves or resizes a text line's character range after an edit, so that only the lines the edit
 * touched need breaking again.
 */
#include "editor/model/document/LineFormat.h"

#include <algorithm>

void TMvTextLineFormat::AdjustAfterEdit(int offset, int delta) {
    if (delta > 0) {
        if (First > offset) {
            First += delta;
            Last += delta;
        } else if (Last >= offset) {
            Last += delta;
            Stale = true;
        }
        return;
    }
    const int end = offset - delta;  // the deleted range is [offset, end)
    if (First >= end) {
        First += delta;
        Last += delta;
    } else if (Last >= offset) {
        First = std::min(First, offset);
        Last = std::max(Last + delta, First - 1);
        Stale = true;
    }
}
