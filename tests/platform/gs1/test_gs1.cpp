// Element strings as scanners type them off real medicine packs and cartons.
#include "platform/gs1/ElementString.h"
#include "platform/gs1/Symbology.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::gs1;

// Runs scanned element strings, printed forms with parentheses and Digital Link addresses through
// parse, and compares either the fields it gives or the message it refuses with. The two tables of
// rows, Good and Bad, each feed one parameterised test, so a new case is a new row. The tests
// after them check the smaller helpers: telling a scan from a typed code, splitting off a
// symbology identifier, and working with GTINs and check digits. GS is a QString so that a plain
// literal can be joined to it with +.
const QString GS = QString(kGroupSeparator);
// A fixed day keeps the results independent of the clock, because parse picks the century of a
// two-digit year from it. With 2026, year 76 is 50 ahead and reads as 2076, while 77 is 51 ahead
// and reads as 1977. Moving this to 2027 would turn 77 into 2077 and break FiftyOneYearsAhead.
const QDate kToday(2026, 12, 25);

// A text that must parse, with what must come out of it. Rows are filled by position, so a new
// member belongs at the end or every row must change.
struct Good {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    QString text;
    // Empty when the text carries no (01). Otherwise it is the 14-digit form, even where the text
    // had 13: 4006381333931 in a link comes out as 04006381333931.
    QString gtin;
    QDate expiry; // invalid: none
    // Letter case is expected as it was sent: "ab1" stays "ab1", and only an upper-cased scan
    // gives "AB1".
    QString batch;
    QString serial;
    // Includes fields that have no member of their own here, such as 3103 or 710. A field repeated
    // with the same value is listed once.
    QStringList ais; // every field read, in order
};

// A case as a failure names it: its name and its text, the group separator made visible.
std::string shown(const char* name, const QString& text) {
    QString visible = text;
    // The separator is a control character that would be invisible in test output, and without it
    // a batch would seem to run straight into the next identifier.
    visible.replace(QString(kGroupSeparator), QStringLiteral("<GS>"));
    return std::string(name) + " \"" + visible.toStdString() + "\"";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Good. Without it a failure would show the raw bytes of the struct.
void PrintTo(const Good& g, std::ostream* os) {
    *os << shown(g.name, g.text);
}

class Readable : public ::testing::TestWithParam<Good> {};

TEST_P(Readable, GivesGtinExpiryBatchAndSerial) {
    const Good& g = GetParam();
    QString problem;
    // The reason for a refusal goes into problem, which the next line prints if a row that should
    // parse does not.
    const std::optional<ElementString> es = parse(g.text, kToday, &problem);
    // This has to be an ASSERT: the lines below dereference es, which is empty after a refusal.
    ASSERT_TRUE(es) << problem.toStdString();
    EXPECT_EQ(es->gtin, g.gtin);
    // A missing expiry becomes an invalid QDate, which equals the invalid QDate() in the row. Rows
    // without an expiry therefore also check that none was made up.
    EXPECT_EQ(es->expiry.value_or(QDate()), g.expiry);
    EXPECT_EQ(es->batch, g.batch);
    EXPECT_EQ(es->serial, g.serial);
    QStringList ais;
    for (const Field& f : es->fields)
        ais << f.ai;
    // Comparing the whole list catches a field that was lost, added or read out of order, even one
    // whose value is not checked above.
    EXPECT_EQ(ais, g.ais);
}

// The DataMatrix row splits as ]d2, 01 with 14 digits, 17 with 6 digits, 10 with "ab1" up to the
// separator, then 21 to the end. Only the batch needs a separator, since the lengths of 01 and 17
// are fixed. OtherFieldsSkipped expires before kToday and must still be read: parsing does not
// judge whether a pack is out of date. In PrintedWithBlanks the "(1)" stays in the batch because
// it is no identifier. The lambda at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Forms, Readable,
    ::testing::Values(
        // A serialised medicine pack (DataMatrix): batch ends at the group separator.
        Good{"DataMatrix",
             "]d2010400638133393117270131"
             "10ab1" +
                 GS + "21PK7Q2X9",
             "04006381333931",
             QDate(2027, 1, 31),
             "ab1",
             "PK7Q2X9",
             {"01", "17", "10", "21"}},
        // As the window's upper-casing delivers it.
        Good{"DataMatrixUpperCased",
             "]D2010400638133393117270131"
             "10AB1" +
                 GS + "21PK7Q2X9",
             "04006381333931",
             QDate(2027, 1, 31),
             "AB1",
             "PK7Q2X9",
             {"01", "17", "10", "21"}},
        // A carton's GS1-128 with day 00: the last day of the month.
        Good{"Gs1_128DayZero",
             "]C1010950110153000317270200"
             "10L0T-7",
             "09501101530003",
             QDate(2027, 2, 28),
             "L0T-7",
             "",
             {"01", "17", "10"}},
        Good{"DayZeroInALeapYear",
             "]c101095011015300031728020010X",
             "09501101530003",
             QDate(2028, 2, 29),
             "X",
             "",
             {"01", "17", "10"}},
        Good{"QrCode",
             "]Q3010871234567890621SER001" + GS + "17261130",
             "08712345678906",
             QDate(2026, 11, 30),
             "",
             "SER001",
             {"01", "21", "17"}},
        // No symbology identifier; FNC1 sent first as well, and once more at the end.
        Good{"NoIdentifier",
             "010400638133393110B-17" + GS + "17290615",
             "04006381333931",
             QDate(2029, 6, 15),
             "B-17",
             "",
             {"01", "10", "17"}},
        Good{"SeparatorsFirstAndLast",
             GS +
                 "0104006381333931"
                 "10B-17" +
                 GS,
             "04006381333931",
             QDate(),
             "B-17",
             "",
             {"01", "10"}},
        Good{"Printed",
             "(01)04006381333931(17)270131(10)AB1(21)SN9",
             "04006381333931",
             QDate(2027, 1, 31),
             "AB1",
             "SN9",
             {"01", "17", "10", "21"}},
        Good{"PrintedWithBlanks",
             "(01) 04006381333931 (17) 270131 (10) AB(1)",
             "04006381333931",
             QDate(2027, 1, 31),
             "AB(1)",
             "",
             {"01", "17", "10"}},
        // Fields of known length are stepped over: production date, net weight, a national
        // reimbursement number, a count.
        Good{"OtherFieldsSkipped",
             "]d2010540123456789811250105172601053103000150"
             "71012345678" +
                 GS +
                 "37"
                 "12" +
                 GS + "10ZZ9",
             "05401234567898",
             QDate(2026, 1, 5),
             "ZZ9",
             "",
             {"01", "11", "17", "3103", "710", "37", "10"}},
        // GS1's sliding century: 50 years ahead is still this century, 51 the last.
        Good{"FiftyYearsAhead",
             "01040063813339311776010110A",
             "04006381333931",
             QDate(2076, 1, 1),
             "A",
             "",
             {"01", "17", "10"}},
        Good{"FiftyOneYearsAhead",
             "01040063813339311777010110A",
             "04006381333931",
             QDate(1977, 1, 1),
             "A",
             "",
             {"01", "17", "10"}},
        // The same field twice with the same value is one field.
        Good{"RepeatedField",
             "(01)04006381333931(17)270131(17)270131",
             "04006381333931",
             QDate(2027, 1, 31),
             "",
             "",
             {"01", "17"}},
        Good{"WithoutGtin",
             "]C1001234567890123456751012345",
             "",
             QDate(),
             "12345",
             "",
             {"00", "10"}},
        // GS1 DataBar (Expanded, on fresh produce and some packs) with its identifier.
        Good{"DataBar",
             "]e0010480993048680117270331"
             "10PC24117",
             "04809930486801",
             QDate(2027, 3, 31),
             "PC24117",
             "",
             {"01", "17", "10"}},
        Good{"DataBarUpperCased", "]E00104809930486801", "04809930486801", QDate(), "", "", {"01"}},
        // Digital Link: the web address a pack's new 2D code carries.
        Good{"DigitalLink",
             "https://id.gs1.org/01/09506000134352/10/ABC1?17=270131",
             "09506000134352",
             QDate(2027, 1, 31),
             "ABC1",
             "",
             {"01", "10", "17"}},
        Good{"DigitalLinkUpperCasedWithSerial",
             "HTTPS://PACKS.EXAMPLE-PHARMA.COM/01/04006381333931/10/AB1/21/SN9?17=280229",
             "04006381333931",
             QDate(2028, 2, 29),
             "AB1",
             "SN9",
             {"01", "10", "21", "17"}},
        // A prefix before the key, a GTIN-13 padded to 14, a percent-encoded batch, query
        // words that are no identifiers, and a fragment.
        Good{"DigitalLinkPrefixedAndEncoded",
             "http://example.com/products/info/01/4006381333931/10/A%2FB-7"
             "?linkType=gs1:pip&17=270100&3103=000150#top",
             "04006381333931",
             QDate(2027, 1, 31),
             "A/B-7",
             "",
             {"01", "10", "17", "3103"}},
        Good{"DigitalLinkShortNames",
             "https://example.com/gtin/04006381333931/lot/L7?exp=270615",
             "04006381333931",
             QDate(2027, 6, 15),
             "L7",
             "",
             {"01", "10", "17"}},
        Good{"DigitalLinkInAPlainQrCode",
             "]Q1https://id.gs1.org/01/09506000134352?17=270131",
             "09506000134352",
             QDate(2027, 1, 31),
             "",
             "",
             {"01", "17"}},
        Good{"DigitalLinkInAPlainDataMatrix",
             "]D1HTTPS://ID.GS1.ORG/01/09506000134352/10/X1",
             "09506000134352",
             QDate(),
             "X1",
             "",
             {"01", "10"}},
        // A check digit of 0 (the weighted sum already a multiple of ten), where "10 minus
        // the remainder" would give 10.
        Good{"CheckDigitZero",
             "]d2010950110153001017270630"
             "10Z0",
             "09501101530010",
             QDate(2027, 6, 30),
             "Z0",
             "",
             {"01", "17", "10"}},
        Good{"CheckDigitZeroPrinted",
             "(01)04006381333900(10)B0",
             "04006381333900",
             QDate(),
             "B0",
             "",
             {"01", "10"}},
        Good{"DigitalLinkOfAnSscc",
             "https://example.com/00/106141412345678908",
             "",
             QDate(),
             "",
             "",
             {"00"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A text that parse must refuse, with the words its message must hold.
struct Bad {
    const char* name;
    QString text;
    // Only a part of the message, so the wording around it can change without breaking the row. It
    // should still name the identifier or character at fault, or the row would pass on a refusal
    // for another reason.
    const char* problem; // what the message names
};

// Needed beside the one for Good, as GoogleTest picks the overload by the type of the parameter.
void PrintTo(const Bad& b, std::ostream* os) {
    *os << shown(b.name, b.text);
}

class Malformed : public ::testing::TestWithParam<Bad> {};

TEST_P(Malformed, IsRefusedSayingWhy) {
    const Bad& b = GetParam();
    QString problem;
    // An empty optional is the refusal. This is an EXPECT, so the message is still checked and
    // printed when the text was wrongly accepted.
    EXPECT_FALSE(parse(b.text, kToday, &problem));
    EXPECT_TRUE(problem.contains(QString::fromUtf8(b.problem))) << problem.toStdString();
}

// Lengths decide many of these rows. TruncatedDate leaves "2701", 4 of the 6 characters a date
// needs. MissingSeparatorMakesBatchTooLong gives a batch of 22 characters where 20 are allowed. In
// UnclosedParenthesis the "(17" never closes, so it counts as data of (01) and makes 17 characters
// out of 14. TenForACheckDigitOfZero ends in 1 where the weighted sum is 50 and the digit must be
// 0; the same number ending in 0 is read in CheckDigitZero above.
INSTANTIATE_TEST_SUITE_P(
    Strings, Malformed,
    ::testing::Values(
        Bad{"BadCheckDigit", "]d201040063813339321727013110AB1",
            "the check digit of (01) 04006381333932 is wrong"},
        Bad{"BadCheckDigitPrinted", "(01)09501101530004", "check digit of (01)"},
        Bad{"TenForACheckDigitOfZero",
            "(01)0950110153001"
            "1",
            "check digit of (01)"},
        Bad{"MonthThirteen",
            "]d20104006381333931172713011"
            "0AB1",
            "(17) 271301 is not a date"},
        Bad{"FebruaryThirtieth",
            "0104006381333931"
            "17270230",
            "(17) 270230 is not a date"},
        Bad{"DateNotDigits",
            "0104006381333931"
            "1727O131",
            "(17) must hold digits only"},
        Bad{"TruncatedDate", "]d20104006381333931172701",
            "(17) needs 6 characters, but has only 4"},
        Bad{"TruncatedGtin", "]d2010400638133", "(01) needs 14 characters, but has only 10"},
        Bad{"FixedFieldCutBySeparator", "01040063813339" + GS + "3110AB", "(01) needs 14"},
        Bad{"IdentifierWithoutData",
            "0104006381333931"
            "10",
            "(10) has no data"},
        Bad{"MissingSeparatorMakesBatchTooLong",
            "]d20104006381333931"
            "10AB12345678901234567890",
            "(10) is longer than 20 characters"},
        Bad{"UnknownIdentifier",
            "0104006381333931"
            "2312",
            "no known application identifier"},
        Bad{"HalfAnIdentifierAtTheEnd", "01040063813339311", "no known application identifier"},
        Bad{"UnknownIdentifierPrinted", "(01)04006381333931(23)12",
            "(23) is no known application identifier"},
        Bad{"CharacterOutsideTheSet",
            "0104006381333931"
            "10AB#1",
            "\"#\""},
        Bad{"LetterInGtin", "01040063813339X1", "(01) must hold digits only"},
        Bad{"TwoExpiries", "(01)04006381333931(17)270131(17)280131", "(17) appears twice"},
        Bad{"UnclosedParenthesis", "(01)04006381333931(17", "(01) is longer than 14 characters"},
        Bad{"TextBeforeParenthesis", "(01)04006381333931X(17)270131", "(01) is longer"},
        Bad{"IdentifierOnly", "]d2", "holds no data"},
        Bad{"SeparatorsOnly", "]C1" + GS + GS, "holds no data"},
        Bad{"LinkWithoutKey", "https://www.example-pharma.com/leaflets/amoxicillin",
            "holds no GS1 key"},
        Bad{"LinkKeyWithoutData", "https://id.gs1.org/01", "ends at (01), without its data"},
        Bad{"LinkUnknownPathWord", "https://id.gs1.org/01/09506000134352/batch/X1",
            "holds \"batch\", which is no known application identifier"},
        Bad{"LinkBadCheckDigit", "https://id.gs1.org/01/09506000134353",
            "the check digit of (01) 09506000134353 is wrong"},
        Bad{"LinkBadExpiry", "https://id.gs1.org/01/09506000134352?17=271340",
            "(17) 271340 is not a date"},
        Bad{"LinkBatchTooLong", "https://id.gs1.org/01/09506000134352/10/ABCDEFGHIJKLMNOPQRSTU",
            "(10) is longer than 20 characters"},
        Bad{"LinkBatchOutsideTheSet", "https://id.gs1.org/01/09506000134352/10/A%23B", "\"#\""},
        Bad{"AnEanIsNoElementString", "]E04006381333931", "holds no element string"}),
    [](const auto& info) { return std::string(info.param.name); });

// Identifiers such as ]D2, ]c1 and ]q3 decide by themselves, even with nothing behind them. After
// ]d1 or ]Q1 the data decides, as these symbols may hold anything. ]E0 is ambiguous, because
// upper-casing turns DataBar's ]e0 into it: 13 digits behind it are a retail code, while 01 and 14
// digits are an element string. Without any identifier, 01 followed by 14 digits counts as a scan,
// but 01 with only 13 does not, nor does 01 with letters.
TEST(Marking, TellsScansFromTypedCodes) {
    const struct {
        QString text;
        Marking marking;
    } cases[] = {
        {"X1", Marking::None},
        {"4800000000017", Marking::None}, // a plain EAN-13 barcode
        {"012345", Marking::None},        // an item code
        {"01ABCDEFGHIJKLMN", Marking::None},
        {"(1)2", Marking::None},
        {"(ABC)", Marking::None},
        {"]D20104006381333931", Marking::SymbologyIdentifier},
        {"]c1...", Marking::SymbologyIdentifier},
        {"]q3", Marking::SymbologyIdentifier},
        {"]E04006381333931", Marking::None}, // an EAN-13 with its identifier: no element string
        {"]e00104809930486801", Marking::SymbologyIdentifier}, // DataBar
        {"]E00104809930486801", Marking::SymbologyIdentifier}, // DataBar, upper-cased
        {"]C0000500", Marking::None},                          // Code 128 holding a code
        {"]A0X1", Marking::None},                              // Code 39 holding a code
        {"]d1(01)04006381333931", Marking::Parentheses},
        {"]Q1HTTPS://ID.GS1.ORG/01/09506000134352", Marking::DigitalLink},
        {"https://id.gs1.org/01/09506000134352", Marking::DigitalLink},
        {"]Q10104006381333931", Marking::Digits},
        {"(01)04006381333931", Marking::Parentheses},
        {"(7003)2701311200", Marking::Parentheses},
        {"10AB" + GS + "17270131", Marking::GroupSeparator},
        {"0104006381333931", Marking::Digits},
        {"010400638133393", Marking::None},
    };
    // One loop runs through the table, so the text is printed with a failure to tell which row it
    // was, and EXPECT lets the remaining rows run.
    for (const auto& c : cases)
        EXPECT_EQ(marking(c.text), c.marking) << c.text.toStdString();
}

// What scanners set to send symbology identifiers put before the codes of real packs.
TEST(Symbology, TellsEachIdentifierAndLeavesItOffTheData) {
    // An identifier takes three characters, so "]C0000500" leaves "000500" with its zeros kept. A
    // text too short for one, or with no letter after the bracket, comes back whole as None. In
    // the ]E3 row 15 digits follow, and the last two, the add-on "12", are dropped to leave the
    // EAN-13. UPC-A data stays as long as it was sent, 12 or 13 digits; both lengths appear among
    // the gtinForms of the same product below.
    const struct {
        QString text;
        Symbol symbol;
        QString data;
    } cases[] = {
        {"4809930486801", Symbol::None, "4809930486801"},
        {"]E04809930486801", Symbol::Retail, "4809930486801"},   // EAN-13
        {"]E00036000291452", Symbol::Retail, "0036000291452"},   // UPC-A, sent as 13 digits
        {"]E0036000291452", Symbol::Retail, "036000291452"},     // UPC-A as 12
        {"]E496385074", Symbol::Retail, "96385074"},             // EAN-8
        {"]E3480993048680112", Symbol::Retail, "4809930486801"}, // with a 2-digit add-on
        {"]e00104809930486801", Symbol::ElementString, "0104809930486801"}, // DataBar
        {"]E00104809930486801", Symbol::ElementString, "0104809930486801"},
        {"]C1010480993048680117270331", Symbol::ElementString, "010480993048680117270331"},
        {"]d20104809930486801", Symbol::ElementString, "0104809930486801"},
        {"]Q30104809930486801", Symbol::ElementString, "0104809930486801"},
        {"]C0000500", Symbol::Data, "000500"}, // Code 128
        {"]A0X1", Symbol::Data, "X1"},         // Code 39
        {"]d1000250", Symbol::Data, "000250"}, // DataMatrix holding a code
        {"]Q1https://id.gs1.org/01/09506000134352", Symbol::Data,
         "https://id.gs1.org/01/09506000134352"},
        {"]", Symbol::None, "]"},
        {"]E", Symbol::None, "]E"},
        {"]1X0", Symbol::None, "]1X0"},
    };
    for (const auto& c : cases) {
        const Symbology s = symbologyOf(c.text);
        EXPECT_EQ(s.symbol, c.symbol) << c.text.toStdString();
        // The data is checked apart from the symbol, since a right kind with a digit too many or
        // too few would look up the wrong code.
        EXPECT_EQ(s.data, c.data) << c.text.toStdString();
    }
}

// The forms run from the longest to the shortest, starting with the 14 digits as given.
TEST(GtinForms, AreTheLeadingZerosLeftOff) {
    EXPECT_EQ(gtinForms("04006381333931"), QStringList({"04006381333931", "4006381333931"}));
    // Two zeros can go, which gives 13 and 12 digits. The next digit is a 3, so it stops there.
    EXPECT_EQ(gtinForms("00036000291452"),
              QStringList({"00036000291452", "0036000291452", "036000291452"}));
    // Six leading zeros allow the 8-digit form too. Lengths 11, 10 and 9 are passed over, as no
    // GTIN has them.
    EXPECT_EQ(gtinForms("00000096385074"),
              QStringList({"00000096385074", "0000096385074", "000096385074", "96385074"}));
    // With no leading zero to drop, the list holds just the number itself.
    EXPECT_EQ(gtinForms("14006381333938"), QStringList({"14006381333938"}));
}

TEST(CheckDigit, OfGtinsAndGlns) {
    // Weights 3 and 1 alternate from the digit next to the check digit leftwards. Here the sum is
    // 89, and 1 brings it to 90.
    EXPECT_TRUE(hasValidCheckDigit(u"04006381333931"));
    // Counting weights from the right is what makes this work: a zero in front adds nothing and
    // shifts no other weight.
    EXPECT_TRUE(hasValidCheckDigit(u"4006381333931")); // the same as GTIN-13
    EXPECT_TRUE(hasValidCheckDigit(u"5412345000013")); // a GLN
    EXPECT_FALSE(hasValidCheckDigit(u"04006381333930"));
    // The sum is 4 + 24 + 3 = 31, so the last digit would have to be 9, not 7.
    EXPECT_FALSE(hasValidCheckDigit(u"4800000000017"));
    // A lone digit has nothing in front of it to check, and is refused rather than compared with
    // an empty sum.
    EXPECT_FALSE(hasValidCheckDigit(u"7"));
    EXPECT_FALSE(hasValidCheckDigit(u"0400638133393A"));
}

TEST(Gtin13, DropsOnlyALeadingZero) {
    EXPECT_EQ(gtin13("04006381333931"), "4006381333931");
    // Dropping the 1 would leave 4006381333938, whose check digit is wrong: without the 1 it would
    // have to be 1, not 8. The empty string tells the caller that there is no 13-digit form.
    EXPECT_EQ(gtin13("14006381333938"), "");
    // Only 14 digits are accepted, so a number that already has 13 also gives an empty string and
    // is not passed through.
    EXPECT_EQ(gtin13("4006381333931"), "");
}

} // namespace
