#pragma once

#include <QString>
#include <map>
#include <vector>

// The numbers and bullets of numbered paragraphs, for files that give only the list definitions
// (a list table with \ls, or \pn) and leave the text of the numbers to the reader. A protocol's
// "1.", "2." are part of its content, so they are read as text.
class TRTFListNumbers {
public:
    // Number formats, as the list table numbers them.
    enum Format {
        Decimal = 0,
        UpperRoman = 1,
        LowerRoman = 2,
        UpperLetter = 3,
        LowerLetter = 4,
        Bullet = 23,
        NoNumber = 255
    };

    // A paragraph's own numbering (\pn): a bullet, or a number between two texts.
    struct Own {
        int format = Decimal;
        int start = 1;
        QString before;  // or the bullet
        QString after;
    };

    // ---- the list table, in the order it is written ----
    void BeginList();
    void SetListId(int id);
    void BeginLevel();
    void SetLevelFormat(int format);
    void SetLevelStart(int start);
    // The level's text as written: its first character is the length, and the characters below
    // U+0009 stand for the numbers of those levels.
    void SetLevelText(const QString& text);
    void AddOverride(int override, int listId);

    // The text of the next paragraph's number in list override `override` at `level`, with the
    // tab that separates it from the paragraph's text; empty when the list is not defined.
    QString Next(int override, int level);
    QString Next(const Own& numbering);
    // A paragraph without a number ends the run of paragraphs numbered by \pn.
    void InterruptOwn() { FOwnCount = 0; }

    static QString Formatted(int number, int format);

private:
    struct Level {
        int format = Decimal;
        int start = 1;
        QString text = QString(QChar(0)) + u'.';  // "1."
    };
    struct List {
        std::vector<Level> levels;
        std::vector<int> counters;  // 0: not counted yet
    };

    Level* DefinedLevel();

    std::vector<std::pair<int, List>> FLists;  // by list id, in the order defined
    std::map<int, int> FOverrides;             // override number -> list id
    int FOwnCount = 0;
    int FOwnFormat = -1;
};
