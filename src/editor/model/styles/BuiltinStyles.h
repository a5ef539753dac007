#pragma once

#include <QString>

// The built-in style names: internal names (as RTF style sheets carry them) and the display
// names the documents show. Comparisons ignore letter case.
namespace mvbuiltin {

struct TMvBuiltinStyle {
    const char* internalName;
    const char* displayName;  // UTF-8
};

int Count();
const TMvBuiltinStyle& At(int i);
// The internal name of a display name; a name not in the table passes unchanged.
QString InternalName(const QString& displayName);
// The display name of an internal name; a name not in the table passes unchanged.
QString DisplayName(const QString& internalName);

}  // namespace mvbuiltin
