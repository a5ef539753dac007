#pragma once

#include <QByteArray>

// A hearing's protocol as RTF of about `pages` A4 pages: numbered sections with headings kept
// with the next paragraph, speakers' justified paragraphs in Times New Roman with bold and
// italic runs, a table of participants every tenth page and a landscape section at the end.
QByteArray ProtocolRtf(int pages);
