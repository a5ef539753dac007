#include "editor/model/styles/BuiltinStyles.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace mvbuiltin {

namespace {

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

// A name with every code point case-folded as QString::compare folds it when it ignores case,
// so two names compare equal ignoring case exactly when their keys are equal.
QString FoldedKey(QStringView name) {
    // Names without surrogates (nearly all) fold character by character into one string;
    // a character of the basic plane folds to one of the basic plane.
    const bool basicPlane = std::none_of(name.begin(), name.end(),
                                         [](QChar c) { return c.isSurrogate(); });
    if (basicPlane) {
        QString key(name.size(), Qt::Uninitialized);
        QChar* out = key.data();
        for (const QChar c : name) {
            *out++ = c.toCaseFolded();
        }
        return key;
    }
    QList<uint> codePoints = name.toUcs4();
    for (uint& c : codePoints) {
        c = QChar::toCaseFolded(static_cast<char32_t>(c));
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()),
                             codePoints.size());
}

// Table rows by the folded key of one of their names, built once: looking a name up costs one
// hash look-up instead of a comparison with every row.
struct TNameIndex {
    QHash<QString, int> byDisplayName;
    QHash<QString, int> byInternalName;
};

const TNameIndex& NameIndex() {
    static const TNameIndex index = [] {
        TNameIndex made;
        // A name that two rows carry keeps the first row, as a scan from the top finds it.
        for (int i = 0; i < static_cast<int>(Table.size()); ++i) {
            const TMvBuiltinStyle& s = Table[static_cast<size_t>(i)];
            for (auto [rows, name] :
                 {std::pair{&made.byDisplayName, QString::fromUtf8(s.displayName)},
                  std::pair{&made.byInternalName, QString::fromLatin1(s.internalName)}}) {
                const QString key = FoldedKey(name);
                if (!rows->contains(key)) {
                    rows->insert(key, i);
                }
            }
        }
        return made;
    }();
    return index;
}

const TMvBuiltinStyle* Lookup(const QHash<QString, int>& rows, const QString& name) {
    if (name.isEmpty()) {
        return nullptr;
    }
    const auto found = rows.constFind(FoldedKey(name));
    return found == rows.cend() ? nullptr : &Table[static_cast<size_t>(*found)];
}

}  // namespace

int Count() {
    return static_cast<int>(Table.size());
}

const TMvBuiltinStyle& At(int i) {
    return Table.at(static_cast<size_t>(i));
}

QString InternalName(const QString& displayName) {
    const TMvBuiltinStyle* s = Lookup(NameIndex().byDisplayName, displayName);
    return s ? QString::fromLatin1(s->internalName) : displayName;
}

QString DisplayName(const QString& internalName) {
    const TMvBuiltinStyle* s = Lookup(NameIndex().byInternalName, internalName);
    return s ? QString::fromUtf8(s->displayName) : internalName;
}

}  // namespace mvbuiltin
