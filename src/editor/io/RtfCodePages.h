#pragma once

#include <QByteArrayView>
#include <QString>

// The 8-bit text of RTF files: which code page a font's character set or a document's
// \ansicpg names, and decoding bytes in it. Windows-1251 is the code page of this program's
// users and of every file without a code page of its own.
namespace rtfcodepage {

inline constexpr int Default = 1251;
// The Windows symbol fonts: byte b is the private-use character U+F000 + b.
inline constexpr int Symbol = 42;

// The code page of a Windows character set number (\fcharset); 0 for the ANSI and default
// character sets, which take the document's code page.
int FromCharSet(int charSet);
// Decodes bytes of the code page; a code page without a table decodes as Windows-1251.
QString Decode(int codePage, QByteArrayView bytes);

}  // namespace rtfcodepage
