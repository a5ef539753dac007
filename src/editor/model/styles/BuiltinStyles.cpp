/*
 * Translates built-in style names between the internal form and the display form through one
 * table. The first look-up builds an index with a hash map for each direction; after that a name
 * is case-folded, found in the map of its direction, and answered with the string of the other
 * direction from the same row. Names without a row come back as they were given, so custom style
 * names pass through.
 */
#include "editor/model/styles/BuiltinStyles.h"

#include <QVarLengthArray>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mvbuiltin {

namespace {

// Row order matters, as the index built from this table keeps the first row for a repeated name.
// Internal names must stay within Latin-1 and display names are UTF-8, because the index decodes
// them that way. The array size has to follow the rows: one row too many does not compile, while a
// size too large leaves rows with null names at the end.
const std::array<TMvBuiltinStyle, 106> Table{{
    {"Normal", "Обычный"},
    {"heading 1", "Заголовок 1"},
    {"heading 2", "Заголовок 2"},
    {"heading 3", "Заголовок 3"},
    {"heading 4", "Заголовок 4"},
    {"heading 5", "Заголовок 5"},
    {"heading 6", "Заголовок 6"},
    {"heading 7", "Заголовок 7"},
    {"heading 8", "Заголовок 8"},
    {"heading 9", "Заголовок 9"},
    {"index 1", "Указатель 1"},
    {"index 2", "Указатель 2"},
    {"index 3", "Указатель 3"},
    {"index 4", "Указатель 4"},
    {"index 5", "Указатель 5"},
    {"index 6", "Указатель 6"},
    {"index 7", "Указатель 7"},
    {"index 8", "Указатель 8"},
    {"index 9", "Указатель 9"},
    {"toc 1", "Оглавление 1"},
    {"toc 2", "Оглавление 2"},
    {"toc 3", "Оглавление 3"},
    {"toc 4", "Оглавление 4"},
    {"toc 5", "Оглавление 5"},
    {"toc 6", "Оглавление 6"},
    {"toc 7", "Оглавление 7"},
    {"toc 8", "Оглавление 8"},
    {"toc 9", "Оглавление 9"},
    {"Normal Indent", "Обычный отступ"},
    {"footnote text", "Текст сноски"},
    {"annotation text", "Текст примечания"},
    {"header", "Верхний колонтитул"},
    {"footer", "Нижний колонтитул"},
    {"index heading", "Указатель"},
    {"caption", "Название объекта"},
    {"table of figures", "Перечень рисунков"},
    {"envelope address", "Адрес на конверте"},
    {"envelope return", "Обратный адрес 2"},
    {"footnote reference", "Знак сноски"},
    {"annotation reference", "Знак примечания"},
    {"line number", "Номер строки"},
    {"page number", "Номер страницы"},
    {"endnote reference", "Знак концевой сноски"},
    {"endnote text", "Текст концевой сноски"},
    {"table of authorities", "Таблица ссылок"},
    {"macro", "Текст макроса"},
    {"toa heading", "Заголовок таблицы ссылок"},
    {"List", "Список"},
    {"List Bullet", "Маркированный список"},
    {"List Number", "Нумерованный список"},
    {"List 2", "Список 2"},
    {"List 3", "Список 3"},
    {"List 4", "Список 4"},
    {"List 5", "Список 5"},
    {"List Bullet 2", "Маркированный список 2"},
    {"List Bullet 3", "Маркированный список 3"},
    {"List Bullet 4", "Маркированный список 4"},
    {"List Bullet 5", "Маркированный список 5"},
    {"List Number 2", "Нумерованный список 2"},
    {"List Number 3", "Нумерованный список 3"},
    {"List Number 4", "Нумерованный список 4"},
    {"List Number 5", "Нумерованный список 5"},
    {"Title", "Название"},
    {"Closing", "Прощание"},
    {"Signature", "Подпись"},
    {"Default Paragraph Font", "Основной шрифт абзаца"},
    {"Body Text", "Основной текст"},
    {"Body Text Indent", "Основной текст с отступом"},
    {"List Continue", "Продолжение списка"},
    {"List Continue 2", "Продолжение списка 2"},
    {"List Continue 3", "Продолжение списка 3"},
    {"List Continue 4", "Продолжение списка 4"},
    {"List Continue 5", "Продолжение списка 5"},
    {"Message Header", "Шапка"},
    {"Subtitle", "Подзаголовок"},
    {"Salutation", "Приветствие"},
    {"Date", "Дата"},
    {"Body Text First Indent", "Красная строка"},
    {"Body Text First Indent 2", "Красная строка 2"},
    {"Note Heading", "Заголовок записки"},
    {"Body Text 2", "Основной текст 2"},
    {"Body Text 3", "Основной текст 3"},
    {"Body Text Indent 2", "Основной текст с отступом 2"},
    {"Body Text Indent 3", "Основной текст с отступом 3"},
    {"Block Text", "Цитата"},
    {"Hyperlink", "Гиперссылка"},
    {"FollowedHyperlink", "Просмотренная гиперссылка"},
    {"Strong", "Строгий"},
    {"Emphasis", "Выделение"},
    {"Document Map", "Схема документа"},
    {"Plain Text", "Текст"},
    {"E-mail Signature", "Электронная подпись"},
    {"HTML Top of Form", "z-Начало формы"},
    {"HTML Bottom of Form", "z-Конец формы"},
    {"Normal (Web)", "Обычный (Web)"},
    {"HTML Acronym", "Акроним HTML"},
    {"HTML Address", "Адрес HTML"},
    {"HTML Cite", "Цитата HTML"},
    {"HTML Code", "Код HTML"},
    {"HTML Definition", "Определение HTML"},
    {"HTML Keyboard", "Клавиатура HTML"},
    {"HTML Preformatted", "Стандартный HTML"},
    {"HTML Sample", "Образец HTML"},
    {"HTML Typewriter", "Пишущая машинка HTML"},
    {"HTML Variable", "Переменный HTML"},
    {"Input Object", "Объект ввода"},
}};

// A name's key: every code point case-folded as QString::compare folds it when it ignores case,
// so two names compare equal ignoring case exactly when their keys are equal. Folded into a
// buffer on the stack: names are looked up for every style read, and most are short.
using FoldedKey = QVarLengthArray<char16_t, 64>;

// Both sides of a look-up go through this function, the table names when the index is built and
// the asked name later. "HEADING 1" and "heading 1" therefore give the same key.
FoldedKey Fold(QStringView name) {
    FoldedKey key;
    // A character of the basic plane folds to one of the basic plane; a surrogate pair folds as
    // the code point it makes.
    for (auto it = name.begin(); it != name.end(); ++it) {
        // The end test comes before the second character is read, so a high surrogate at the end
        // of the name falls to the other branch and is folded as a single unit.
        if (it->isHighSurrogate() && it + 1 != name.end() && (it + 1)->isLowSurrogate()) {
            const char32_t folded =
                QChar::toCaseFolded(QChar::surrogateToUcs4(*it, *(it + 1)));
            // The folded code point is split into a pair again, as the key is UTF-16: U+10400
            // (D801 DC00) folds to U+10428 and is appended as D801 DC28.
            key.append(QChar::highSurrogate(folded));
            key.append(QChar::lowSurrogate(folded));
            // Steps over the low half, which the pair has already used up.
            ++it;
        } else {
            key.append(it->toCaseFolded().unicode());
        }
    }
    return key;
}

// Being transparent, together with std::equal_to<>, lets find take a view of the folded buffer
// without building a std::u16string. Stored strings are hashed through the same view type, so
// equal text gives equal hashes.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view key) const {
        return std::hash<std::u16string_view>()(key);
    }
};

using Rows = std::unordered_map<std::u16string, int, KeyHash, std::equal_to<>>;

// Table rows by the folded key of one of their names, and the names as strings, built once:
// looking a name up costs one hash look-up, and the name found is shared, not made anew.
struct TNameIndex {
    Rows byDisplayName;
    Rows byInternalName;
    // Both vectors run parallel to the table: element i belongs to row i, which is the number the
    // maps hold.
    std::vector<QString> displayNames;
    std::vector<QString> internalNames;
};

// The static is initialised on the first call and not changed afterwards, so the returned
// reference stays valid for the callers.
const TNameIndex& NameIndex() {
    static const TNameIndex index = [] {
        TNameIndex made;
        // A name that two rows carry keeps the first row, as a scan from the top finds it.
        for (int i = 0; i < static_cast<int>(Table.size()); ++i) {
            const TMvBuiltinStyle& s = Table[static_cast<size_t>(i)];
            made.displayNames.push_back(QString::fromUtf8(s.displayName));
            made.internalNames.push_back(QString::fromLatin1(s.internalName));
            for (auto [rows, name] : {std::pair{&made.byDisplayName, made.displayNames.back()},
                                      std::pair{&made.byInternalName, made.internalNames.back()}}) {
                const FoldedKey key = Fold(name);
                // try_emplace leaves an existing key alone, which is what makes the first row win;
                // assigning through operator[] would let the last one win.
                rows->try_emplace(std::u16string(key.constData(), static_cast<size_t>(key.size())), i);
            }
        }
        return made;
    }();
    return index;
}

// The row of a name, or -1.
int Lookup(const Rows& rows, const QString& name) {
    // An unnamed style has no row. Its empty name comes back from the callers unchanged.
    if (name.isEmpty()) {
        return -1;
    }
    const FoldedKey key = Fold(name);
    const auto found =
        rows.find(std::u16string_view(key.constData(), static_cast<size_t>(key.size())));
    return found == rows.end() ? -1 : found->second;
}

}  // namespace

int Count() {
    return static_cast<int>(Table.size());
}

const TMvBuiltinStyle& At(int i) {
    // The bounds are checked: an index out of range throws std::out_of_range, and a negative one
    // does too, since the cast turns it into a huge number.
    return Table.at(static_cast<size_t>(i));
}

// The result has the table's spelling whatever the case of the argument: "заголовок 1" gives
// "heading 1".
QString InternalName(const QString& displayName) {
    const TNameIndex& index = NameIndex();
    const int row = Lookup(index.byDisplayName, displayName);
    return row < 0 ? displayName : index.internalNames[static_cast<size_t>(row)];
}

// The opposite direction, with its own map: "Heading 1" gives "Заголовок 1". The row found in one
// map is used as the index into the names of the other side.
QString DisplayName(const QString& internalName) {
    const TNameIndex& index = NameIndex();
    const int row = Lookup(index.byInternalName, internalName);
    return row < 0 ? internalName : index.displayNames[static_cast<size_t>(row)];
}

}  // namespace mvbuiltin
