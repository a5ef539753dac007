// Published and defined properties, the class registry and the object helpers.

#include <gtest/gtest.h>

#include "Printers.h"

#include "editor/model/streaming/Streamable.h"

namespace {

// Checks how objects are written to and read from the binary stream, using small classes that
// declare published properties with defaults, a header and a list. Writing an object gives its
// class name, its header, the properties that differ from their defaults and an end marker;
// reading looks the name up in the class registry, builds the object from the stream and then
// fills in its properties. WriteProperties leaves out the end marker that ReadProperties waits
// for, so tests that pair the two add it themselves.
const TMvEnumInfo& Units() {
    static const TMvEnumInfo type{"TUnit", {"uCm", "uInch"}};
    return type;
}

// A sub-object streamed under its property's path.
class TMargins : public TMvStreamable {
    TMV_CLASS(TMargins)
public:
    int Left() const { return FLeft; }
    void SetLeft(int v) { FLeft = v; }
    int Top() const { return FTop; }
    void SetTop(int v) { FTop = v; }

    const TMvPropertyList& Properties() const override {
        static const TMvPropertyList list =
            TMvPropertyList::Of<TMargins>(&ClassProperties(), [](auto& p) {
                // The defaults repeat the initial values of the fields. A value equal to its
                // default is not written and reading then leaves the field as constructed, so
                // differing numbers would change the value in a round trip.
                p.Integer("Left", &TMargins::Left, &TMargins::SetLeft, 1140);
                p.Integer("Top", &TMargins::Top, &TMargins::SetTop, 570);
            });
        return list;
    }

private:
    int FLeft = 1140;
    int FTop = 570;
};

class TSample : public TMvStreamable {
    TMV_CLASS(TSample)
public:
    TSample() = default;
    // Takes the header that WriteHeader puts between the class name and the properties, so both
    // have to handle the same values in the same order.
    TSample(TMvReader& reader, TMvStreamable* owner) : FOwner(owner) {
        FHeader = reader.ReadInteger();
    }

    int Width() const { return FWidth; }
    void SetWidth(int v) { FWidth = v; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { FVisible = v; }
    int Unit() const { return FUnit; }
    void SetUnit(int v) { FUnit = v; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& v) { FCaption = v; }
    TMvStreamable* MarginsObject() { return &FMargins; }

    const TMvPropertyList& Properties() const override {
        static const TMvPropertyList list =
            TMvPropertyList::Of<TSample>(&ClassProperties(), [](auto& p) {
                p.Integer("Width", &TSample::Width, &TSample::SetWidth, 0);
                p.Boolean("Visible", &TSample::Visible, &TSample::SetVisible, true);
                p.Enum("Unit", Units(), &TSample::Unit, &TSample::SetUnit, 0);
                p.String("Caption", &TSample::Caption, &TSample::SetCaption);
                // Applies to the property declared just before it, Caption, which is given no
                // default: an empty caption is left out.
                p.Stored([](const TSample& s) { return !s.Caption().isEmpty(); });
                p.Object("Margins", &TSample::MarginsObject);
            });
        return list;
    }
    // One definition serves both directions: the first function reads, the second writes, and the
    // last argument keeps an empty list out of the stream.
    void DefineProperties(TMvFiler& filer) override {
        filer.DefineProperty(
            "Values",
            [this](TMvReader& r) {
                FValues.clear();
                r.ReadListBegin();
                while (!r.EndOfList()) {
                    FValues.push_back(r.ReadInteger());
                }
                // The end marker has to be taken off the stream too, or the next property name
                // would be read from it.
                r.ReadListEnd();
            },
            [this](TMvWriter& w) {
                w.WriteListBegin();
                for (int v : FValues) {
                    w.WriteInteger(v);
                }
                w.WriteListEnd();
            },
            !FValues.empty());
    }
    void WriteHeader(TMvWriter& writer) const override { writer.WriteInteger(FHeader); }
    TMvStreamable* AfterRead() override {
        FAfterReadCalls++;
        return this;
    }

    TMargins FMargins;
    std::vector<int> FValues;
    int FHeader = 0;
    int FAfterReadCalls = 0;
    TMvStreamable* FOwner = nullptr;

private:
    int FWidth = 0;
    bool FVisible = true;
    int FUnit = 0;
    QString FCaption;
};

class TOther : public TMvStreamable {
    TMV_CLASS(TOther)
public:
    TOther(TMvReader&, TMvStreamable*) {}
};

// The registry is shared by the whole process, so the classes are removed after each test.
// TWideSample and TWithList needn't be registered: their properties are read into objects that
// already exist, without a lookup by name.
class PropertyStreaming : public testing::Test {
protected:
    void SetUp() override {
        TMvClassRegistry::Instance().Register<TSample>();
        TMvClassRegistry::Instance().Register<TOther>();
    }
    void TearDown() override {
        TMvClassRegistry::Instance().Unregister("TSample");
        TMvClassRegistry::Instance().Unregister("TOther");
    }
};

TEST_F(PropertyStreaming, DefaultValuesAreNotWritten) {
    TSample sample;
    TMvWriter writer;
    mvstream::WriteObject(writer, sample);
    // The 12 bytes are kind 6 and length 7 with the name, kind 2 with the header 0, and the end
    // marker. Visible is absent because true is its default.
    EXPECT_EQ(writer.Data(), QByteArray("\x06\x07TSample\x02\x00\x00", 12));
}

TEST_F(PropertyStreaming, ChangedValuesAreWrittenInDeclarationOrderWithPaths) {
    TSample sample;
    sample.SetWidth(300);
    sample.SetVisible(false);
    sample.SetUnit(1);
    sample.SetCaption(QStringLiteral("Ab"));
    sample.FMargins.SetTop(0);
    sample.FValues = {1, 2};
    TMvWriter writer;
    mvstream::WriteProperties(writer, sample);
    // 300 is 0x012C, too big for one byte, so it is written as kind 3 with the low byte first: 2C
    // 01. Top appears because 0 differs from its default 570, while Left stays at 1140 and is
    // absent. Caption and Ab stand in literals of their own since their first letters are
    // hexadecimal digits and would be taken into the escape before them.
    const QByteArray expected = QByteArray("\x05Width\x03\x2c\x01", 9) +
                                QByteArray("\x07Visible\x08") +
                                QByteArray("\x04Unit\x07\x05uInch") +
                                QByteArray(
                                    "\x07"
                                    "Caption\x06\x02"
                                    "Ab") +
                                QByteArray("\x0bMargins.Top\x02\x00", 14) +
                                QByteArray("\x06Values\x01\x02\x01\x02\x02\x00", 13);
    EXPECT_EQ(writer.Data().toHex(' '), expected.toHex(' '));
}

TEST_F(PropertyStreaming, ObjectReadsBackThroughTheRegistry) {
    TSample sample;
    sample.FHeader = 42;
    sample.SetWidth(-5);
    sample.SetCaption(QStringLiteral("Протокол"));
    sample.FMargins.SetLeft(2000);
    sample.FValues = {7, 300000};
    TMvWriter writer;
    mvstream::WriteObject(writer, sample);

    TMvReader reader(writer.Data());
    TSample owner;
    auto read = mvstream::ReadObjectAs<TSample>(reader, &owner);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(read->FOwner, &owner);
    EXPECT_EQ(read->FHeader, 42);
    EXPECT_EQ(read->Width(), -5);
    EXPECT_EQ(read->Caption(), QStringLiteral("Протокол"));
    EXPECT_EQ(read->FMargins.Left(), 2000);
    // Top was at its default and so not in the stream; 570 comes from the constructed object.
    EXPECT_EQ(read->FMargins.Top(), 570);
    EXPECT_EQ(read->FValues, (std::vector<int>{7, 300000}));
    EXPECT_EQ(read->FAfterReadCalls, 1);
}

TEST_F(PropertyStreaming, UnregisteredClassIsNotFound) {
    TMvWriter writer;
    writer.WriteString(QStringLiteral("TMissing"));
    writer.WriteListEnd();
    TMvReader reader(writer.Data());
    try {
        mvstream::ReadObject(reader, nullptr);
        FAIL();
    } catch (const EMvClassNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Class TMissing not found"));
    }
}

TEST_F(PropertyStreaming, ObjectOfAnotherKindIsRefusedAsNotFound) {
    TMvWriter writer;
    writer.WriteString(QStringLiteral("TOther"));
    writer.WriteListEnd();
    TMvReader reader(writer.Data());
    try {
        mvstream::ReadObjectAs<TSample>(reader, nullptr);
        FAIL();
    } catch (const EMvClassNotFound& e) {
        // TOther is registered, so it is its kind that is refused. The message names the class
        // found in the stream, not the TSample that was asked for.
        EXPECT_EQ(e.Message(), QStringLiteral("Class TOther not found"));
    }
}

TEST_F(PropertyStreaming, NamesAreFoundInAnyLetterCaseAlongTheirPath) {
    TSample sample;
    TMvReader reader(QByteArray("\x05wIDTH\x02\x07\x0bmargins.TOP\x02\x05\x00", 23));
    mvstream::ReadProperties(reader, sample);
    EXPECT_EQ(sample.Width(), 7);
    EXPECT_EQ(sample.FMargins.Top(), 5);
    EXPECT_TRUE(reader.AtEnd());
}

// A class whose constructor sets another width than its base's default redeclares the default.
class TWideSample : public TSample {
    TMV_CLASS(TWideSample)
public:
    TWideSample() { SetWidth(100); }

    const TMvPropertyList& Properties() const override {
        // The qualified call gets the base's list without virtual dispatch; a plain Properties()
        // would enter this function again while its static is being set up.
        static const TMvPropertyList list = TMvPropertyList::Of<TWideSample>(
            &TSample::Properties(),
            [](auto& p) { p.Integer("Width", &TWideSample::Width, &TWideSample::SetWidth, 100); });
        return list;
    }
};

TEST_F(PropertyStreaming, ARedeclaredDefaultIsWrittenInTheBasePlaceAndReadsBackAsWritten) {
    // Found by fuzzing: a value equal to the base's default was not written, and the
    // constructor's value came back on reading, so the next writing differed.
    struct Case {
        int width;
        QByteArray written;
    };
    // 100 is this class's default and is left out; 0 is the base's default but has to be written,
    // or reading would keep the constructor's 100; 7 matches neither. Visible is false throughout
    // to show that Width keeps its place before it.
    const Case cases[] = {
        {100, QByteArray("\x07Visible\x08")},
        {0, QByteArray("\x05Width\x02\x00\x07Visible\x08", 17)},
        {7, QByteArray("\x05Width\x02\x07\x07Visible\x08", 17)},
    };
    for (const Case& c : cases) {
        TWideSample sample;
        sample.SetWidth(c.width);
        sample.SetVisible(false);
        TMvWriter writer;
        mvstream::WriteProperties(writer, sample);
        EXPECT_EQ(writer.Data().toHex(' '), c.written.toHex(' ')) << c.width;

        // Added after the comparison, as the expected bytes don't include the marker but
        // ReadProperties needs it to stop.
        writer.WriteListEnd();
        TWideSample read;
        TMvReader reader(writer.Data());
        mvstream::ReadProperties(reader, read);
        EXPECT_EQ(read.Width(), c.width);
        TMvWriter again;
        mvstream::WriteProperties(again, read);
        EXPECT_EQ(again.Data().toHex(' '), c.written.toHex(' ')) << c.width;
    }
}

struct BadProperty {
    const char* what;
    QByteArray bytes;
    QString message;
};

class PropertyReadErrors : public PropertyStreaming,
                           public testing::WithParamInterface<BadProperty> {};

TEST_P(PropertyReadErrors, AreRefusedWithTheirMessage) {
    TSample sample;
    TMvReader reader(GetParam().bytes);
    try {
        mvstream::ReadProperties(reader, sample);
        FAIL() << GetParam().what;
    } catch (const EMvReadError& e) {
        EXPECT_EQ(e.Message(), GetParam().message) << GetParam().what;
    }
}

// Each row spoils one thing: an undeclared name, an undeclared path, a string given to an integer,
// a member not among uCm and uInch, and data that ends after a good value, where another name or
// the end marker is due.
INSTANTIATE_TEST_SUITE_P(
    PropertyStreaming, PropertyReadErrors,
    testing::Values(BadProperty{"unknown name", QByteArray("\x04Size\x02\x01\x00", 8),
                                QStringLiteral("Property Size does not exist")},
                    BadProperty{"unknown path", QByteArray("\x08Nope.Top\x02\x01\x00", 12),
                                QStringLiteral("Property Nope.Top does not exist")},
                    BadProperty{"wrong kind", QByteArray("\x05Width\x06\x01x\x00", 10),
                                QStringLiteral("Invalid property value")},
                    BadProperty{"unknown member", QByteArray("\x04Unit\x07\x02uM\x00", 10),
                                QStringLiteral("Invalid property value")},
                    BadProperty{"no end marker", QByteArray("\x05Width\x02\x01", 8),
                                QStringLiteral("Stream read error")}));

}  // namespace

#include "editor/model/streaming/StringList.h"

namespace {

// An object with a list field, as the list input objects have.
class TWithList : public TMvStreamable {
    TMV_CLASS(TWithList)
public:
    TMvStreamable* ListObject() { return &FList; }
    const TMvPropertyList& Properties() const override {
        static const TMvPropertyList list = TMvPropertyList::Of<TWithList>(
            &ClassProperties(), [](auto& p) { p.Object("List", &TWithList::ListObject); });
        return list;
    }
    TMvStringList FList;
};

TEST_F(PropertyStreaming, StringListIsWrittenAsListDotStrings) {
    TWithList object;
    object.FList.Lines = {QStringLiteral("так"), QStringLiteral("ні")};
    TMvWriter writer;
    mvstream::WriteProperties(writer, object);
    writer.WriteListEnd();
    // List.Strings has 12 characters, hence the length byte 0C. The texts are in one-byte
    // Windows-1251, so the first takes 3 bytes and the second 2. The two closing zeros end the
    // list and then the properties.
    EXPECT_EQ(writer.Data(), QByteArray("\x0cList.Strings\x01\x06\x03") + "\xf2\xe0\xea" +
                                 "\x06\x02\xed\xb3" + QByteArray(2, '\0'));
    TWithList read;
    TMvReader reader(writer.Data());
    mvstream::ReadProperties(reader, read);
    EXPECT_EQ(read.FList.Lines, object.FList.Lines);
}

TEST_F(PropertyStreaming, AssignPropertiesCopiesPublishedValuesAndSubObjects) {
    TSample source;
    source.SetWidth(77);
    source.SetCaption(QStringLiteral("x"));
    source.FMargins.SetTop(5);
    TSample target;
    mvstream::AssignProperties(target, source);
    EXPECT_EQ(target.Width(), 77);
    EXPECT_EQ(target.Caption(), QStringLiteral("x"));
    EXPECT_EQ(target.FMargins.Top(), 5);
    // TWithList and TSample have just TMvStreamable in common, and the assignment is refused with
    // an error rather than passed over in silence.
    TWithList other;
    EXPECT_THROW(mvstream::AssignProperties(other, source), EError);
}

}  // namespace
