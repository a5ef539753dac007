#include "app/SessionOrder.h"

#include <QString>
#include <cmath>

#include "platform/text/CodePage.h"
#include "session/Meeting.h"

namespace sessionorder {

namespace {

// A character's place in the order: its Windows-1251 code, the session file's encoding, with
// the Latin lower-case letters folded to upper case. A character the code page lacks (only a
// session made in memory holds one) comes after all others, by its Unicode value.
int SortCode(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z') {
        return u - u'a' + u'A';
    }
    const QStringView text(&c, 1);
    if (!codepage::CanEncode(codepage::CodePage::Windows1251, text)) {
        return 0x100 + u;
    }
    return static_cast<unsigned char>(codepage::ToAnsi(text).at(0));
}

int CompareText(const QString& a, const QString& b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int x = SortCode(a[i]);
        const int y = SortCode(b[i]);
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
