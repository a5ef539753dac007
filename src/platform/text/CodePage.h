#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The 8-bit code pages of the court-side files, with tables of the project's own so that nothing
// depends on the machine's locale or iconv. Windows-1251 ("ANSI") is the encoding of session
// files, catalogue lists and the INI index; CP866 ("OEM") is used by the plain-text filter.
//
// Every byte decodes to exactly one character and back: the one byte that Windows-1251 leaves
// unassigned (0x98) decodes to the C1 control U+0098, as the Windows conversion does.
namespace codepage {

enum class CodePage { Windows1251, Cp866 };

QString Decode(CodePage page, QByteArrayView bytes);

// Characters the code page cannot represent become `replacement`.
QByteArray Encode(CodePage page, QStringView text, char replacement = '?');

// True when every character of text has a byte in the code page.
bool CanEncode(CodePage page, QStringView text);

inline QString FromAnsi(QByteArrayView bytes) { return Decode(CodePage::Windows1251, bytes); }
inline QByteArray ToAnsi(QStringView text) { return Encode(CodePage::Windows1251, text); }

}  // namespace codepage
