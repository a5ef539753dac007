/*
 * Hands the filer a reader that replaces the held lines with the strings up to the list end, and a
 * writer that an empty list marks as having no data.
 */
#include "editor/model/streaming/StringList.h"

void TMvStringList::DefineProperties(TMvFiler& filer) {
    filer.DefineProperty(
        "Strings",
        [this](TMvReader& r) {
            Lines.clear();
            r.ReadListBegin();
            while (!r.EndOfList()) {
                Lines << r.ReadString();
            }
            r.ReadListEnd();
        },
        [this](TMvWriter& w) {
            w.WriteListBegin();
            for (const QString& line : Lines) {
                w.WriteString(line);
            }
            w.WriteListEnd();
        },
        !Lines.isEmpty());
}
