#include "app/SessionOrder.h"

#include <QString>
#include <cmath>

#include "session/Meeting.h"

namespace sessionorder {

namespace {

char16_t FoldLatin(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

int CompareText(const QString& a, const QString& b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = FoldLatin(a[i].unicode());
        const char16_t y = FoldLatin(b[i].unicode());
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int Sign(long long value) {
    return (value > 0) - (value < 0);
}

}  // namespace

int Compare(const TMeeting& a, const TMeeting& b, int column, int direction) {
    int result = 0;
    switch (column) {
        case 0:
            result = CompareText(a.CaseNumber, b.CaseNumber);
            break;
        case 1:
            result = Sign(std::llround((a.HearingDate - b.HearingDate) * 100.0));
            break;
        default:
            result = CompareText(a.CaseDescription, b.CaseDescription);
            break;
    }
    return result * direction;
}

void TSortState::Click(int column) {
    Direction = column == Column ? -Direction : -1;
    Column = column;
}

}  // namespace sessionorder
