/*
 * Builds the text that stands before a numbered paragraph. The list table is read first: lists and
 * levels are appended, each setter acts on the one opened last, and overrides map a number to a
 * list id. Next then advances the counters and expands the level's text. Counters belong to the
 * list, so overrides naming the same list id continue one count, while \pn paragraphs share a
 * single separate run.
 */
#include "editor/io/RtfListNumbers.h"

#include <algorithm>

namespace {

constexpr int MaxLevels = 9;

QString Roman(int number) {
    // The values descend and include the subtractive pairs, so taking the largest that fits is
    // enough: 1994 gives M, CM, XC, IV.
    static const std::pair<int, const char*> digits[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString text;
    for (const auto& [value, letters] : digits) {
        for (; number >= value; number -= value) {
            text += QLatin1String(letters);
        }
    }
    return text;
}

// A, B, ... Z, AA, BB, ...: the letter repeated once per round of the alphabet.
QString Letters(int number) {
    // 26 gives round 0 and "Z"; 27 gives round 1 and "AA"; 28 gives "BB".
    const int round = (number - 1) / 26;
    return QString(round + 1, QChar(u'A' + (number - 1) % 26));
}

// Bullets of symbol fonts come as characters of the private use area.
QChar Readable(QChar c) {
    return c.unicode() >= 0xF000 && c.unicode() <= 0xF0FF ? QChar(0x2022) : c;
}

}  // namespace

QString TRTFListNumbers::Formatted(int number, int format) {
    if (number <= 0 && format != Decimal) {
        return QString::number(number);
    }
    switch (format) {
        case UpperRoman:
            return number < 4000 ? Roman(number) : QString::number(number);
        case LowerRoman:
            return number < 4000 ? Roman(number).toLower() : QString::number(number);
        case UpperLetter:
            // The limit keeps the text to 100 letters at most: 2599 is in round 99.
            return number < 2600 ? Letters(number) : QString::number(number);
        case LowerLetter:
            return number < 2600 ? Letters(number).toLower() : QString::number(number);
        case Bullet:
        case NoNumber:
            return {};
        default:
            return QString::number(number);
    }
}

void TRTFListNumbers::BeginList() {
    FLists.emplace_back(0, List());
}

void TRTFListNumbers::SetListId(int id) {
    if (!FLists.empty()) {
        FLists.back().first = id;
    }
}

void TRTFListNumbers::BeginLevel() {
    // Levels and counters grow together, so one index serves both.
    if (!FLists.empty() && FLists.back().second.levels.size() < MaxLevels) {
        FLists.back().second.levels.emplace_back();
        FLists.back().second.counters.push_back(0);
    }
}

TRTFListNumbers::Level* TRTFListNumbers::DefinedLevel() {
    if (FLists.empty() || FLists.back().second.levels.empty()) {
        return nullptr;
    }
    return &FLists.back().second.levels.back();
}

void TRTFListNumbers::SetLevelFormat(int format) {
    if (Level* level = DefinedLevel()) {
        level->format = format;
    }
}

void TRTFListNumbers::SetLevelStart(int start) {
    if (Level* level = DefinedLevel()) {
        level->start = start;
    }
}

void TRTFListNumbers::SetLevelText(const QString& text) {
    if (Level* level = DefinedLevel(); level && !text.isEmpty()) {
        // The first character counts those that follow: U+0002, U+0000, "." leaves U+0000 and ".".
        level->text = text.mid(1, text.at(0).unicode());
    }
}

void TRTFListNumbers::AddOverride(int override, int listId) {
    FOverrides[override] = listId;
}

QString TRTFListNumbers::Next(int override, int level) {
    // A list number ends the \pn run, even when the list turns out to be undefined.
    FOwnCount = 0;
    const auto listId = FOverrides.find(override);
    if (listId == FOverrides.end()) {
        return {};
    }
    const auto found = std::find_if(FLists.begin(), FLists.end(),
                                    [&](const auto& list) { return list.first == listId->second; });
    if (found == FLists.end() || level < 0 ||
        level >= static_cast<int>(found->second.levels.size())) {
        return {};
    }
    List& list = found->second;
    const size_t at = static_cast<size_t>(level);
    // Zero means not counted yet, so a level starting at 3 gives 3, 4, 5.
    list.counters[at] = list.counters[at] == 0 ? list.levels[at].start : list.counters[at] + 1;
    // Deeper levels start over: after 2.3 comes 3, then 3.1.
    std::fill(list.counters.begin() + static_cast<std::ptrdiff_t>(at) + 1, list.counters.end(), 0);
    QString text;
    for (const QChar c : list.levels[at].text) {
        const size_t placeholder = c.unicode();
        if (placeholder < list.levels.size()) {
            // An outer level not counted yet shows its start value, so a list opening at its
            // second level can read 1.1.
            text += Formatted(std::max(list.counters[placeholder], list.levels[placeholder].start),
                              list.levels[placeholder].format);
        } else if (placeholder >= 0x20) {
            text += Readable(c);
        }
    }
    return text.isEmpty() ? text : text + u'\t';
}

QString TRTFListNumbers::Next(const Own& numbering) {
    if (numbering.format == Bullet) {
        FOwnCount = 0;
        QString bullet;
        for (const QChar c : numbering.before) {
            bullet += Readable(c);
        }
        return (bullet.isEmpty() ? QStringLiteral("\u2022") : bullet) + u'\t';
    }
    // The run goes on only while the format stays the same; otherwise it begins at this
    // paragraph's start value.
    FOwnCount = FOwnCount > 0 && FOwnFormat == numbering.format ? FOwnCount + 1 : numbering.start;
    FOwnFormat = numbering.format;
    return numbering.before + Formatted(FOwnCount, numbering.format) + numbering.after + u'\t';
}
