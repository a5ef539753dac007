/*
 * Turns the 8-bit text of an RTF file into Unicode in two steps: a font's character set number is
 * mapped to a code page number, and the bytes are then decoded in that page. Decode takes the
 * platform's own tables for 1251 and 866, plain arithmetic for the symbol page and a cached Qt
 * converter for the rest, falling back to Windows-1251. A call keeps nothing for the next one, so
 * a character of several bytes has to arrive whole.
 */
#include "editor/io/RtfCodePages.h"

#include <QStringDecoder>
#include <map>
#include <memory>

#include "platform/text/CodePage.h"

namespace rtfcodepage {

int FromCharSet(int charSet) {
    switch (charSet) {
        case 2:
            return Symbol;
        case 77:
            return 10000;
        case 128:
            return 932;
        case 129:
            return 949;
        case 130:
            return 1361;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        case 255:
            return 437;
        default:
            // Numbers not listed above end here as well. The reader tests for a code page above 0
            // before it uses one.
            return 0;
    }
}

namespace {

QString DecoderName(int codePage) {
    switch (codePage) {
        case 437:
            return QStringLiteral("IBM437");
        case 874:
            return QStringLiteral("windows-874");
        case 932:
            return QStringLiteral("Shift_JIS");
        case 936:
            return QStringLiteral("GBK");
        case 949:
            return QStringLiteral("windows-949");
        case 950:
            return QStringLiteral("Big5");
        case 10000:
            return QStringLiteral("macintosh");
        case 20866:
            return QStringLiteral("KOI8-R");
        case 21866:
            return QStringLiteral("KOI8-U");
        case 28591:
            return QStringLiteral("ISO-8859-1");
        case 28595:
            return QStringLiteral("ISO-8859-5");
        case 65001:
            return QStringLiteral("UTF-8");
        default:
            // For example, 1253 gives "windows-1253". A name Qt does not know is no error:
            // OtherDecoder notes it and Decode falls back.
            return QStringLiteral("windows-%1").arg(codePage);
    }
}

// Decoders of the other code pages, made once each (Qt's ICU converters); an empty entry
// records that the name is not known.
QStringDecoder* OtherDecoder(int codePage) {
    static std::map<int, std::unique_ptr<QStringDecoder>> decoders;
    // The entry is made before the decoder exists, so a name that fails is tried only once.
    auto [it, inserted] = decoders.try_emplace(codePage);
    if (inserted) {
        auto decoder = std::make_unique<QStringDecoder>(
            DecoderName(codePage).toLatin1().constData(), QStringConverter::Flag::Stateless);
        if (decoder->isValid()) {
            it->second = std::move(decoder);
        }
    }
    return it->second.get();
}

}  // namespace

QString Decode(int codePage, QByteArrayView bytes) {
    switch (codePage) {
        case 1251:
            return codepage::Decode(codepage::CodePage::Windows1251, bytes);
        case 866:
            return codepage::Decode(codepage::CodePage::Cp866, bytes);
        case Symbol: {
            QString text(bytes.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < bytes.size(); ++i) {
                const auto b = static_cast<unsigned char>(bytes[i]);
                // Byte 0x41 becomes U+F041. Bytes below 0x20 keep their value, so that the reader
                // still recognises CR, LF and zero and takes them out.
                text[i] = QChar(b < 0x20 ? b : 0xF000 + b);
            }
            return text;
        }
        default:
            break;
    }
    if (QStringDecoder* decoder = OtherDecoder(codePage)) {
        return decoder->decode(bytes);
    }
    return codepage::Decode(codepage::CodePage::Windows1251, bytes);
}

}  // namespace rtfcodepage
