// Medicine packs scanned into the product code box with a keyboard-wedge scanner.
#include "tests/adjust/AdjustFixture.h"

#include "platform/db/Connection.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace countwell::test {
namespace {

using platform::DateTime;
using platform::Value;
using platform::forms::MessageBox;

// Character 29 ends a field of variable length, such as a batch, when another field follows it. It
// is a QString so that it can be joined to the literals below; scan() compares single characters
// with GS[0].
const QString GS = QString(QChar(29));

// Two packs whose barcodes are real GTINs: one stored in its GTIN-13 form, one as GTIN-14.
class AdjustScanning : public AdjustTest {
protected:
    // A skip or a fatal assertion in the base SetUp leaves only that function, so this one has to
    // ask for itself before it uses the connection.
    void SetUp() override {
        AdjustTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const QString master =
            "INSERT INTO {Inventory.tbInvMaster} (ItemID, ItemName, ItemDesc, Barcode,"
            " UnitOfMeasureID, Packing, ItemStatus) VALUES (?, ?, ?, ?, 1, 1, 0)";
        // Stored with 13 digits, while element strings carry 14. A scan of 04006381333931 finds
        // this product only if the leading zero is allowed for.
        connection().execute(
            master, {"000250", "AMOXICILLIN 250MG/5ML SUSP", "BOTTLE 100ML", "4006381333931"});
        // The opposite case: stored with 14 digits, so the 13 digits of an EAN-13 scan,
        // 9501101530003, need a zero in front to match.
        connection().execute(master,
                             {"000500", "PARACETAMOL 500MG TAB", "BOX OF 20", "09501101530003"});
        // Some sites code their products by the barcode itself.
        connection().execute(
            master, {"5012345678900", "SALINE 0.9% 10ML AMPOULE", "BOX OF 50", "5012345678900"});
        // A small pack's EAN-8 and an import's UPC-A, each stored as printed.
        connection().execute(master, {"000008", "EYE DROPS 5ML", "BOTTLE", "96385074"});
        connection().execute(master,
                             {"000012", "ASPIRIN 81MG TAB", "BOTTLE OF 36", "036000291452"});
        const QString stock =
            "INSERT INTO {Inventory.tbInvent} (LocationID, ItemID, OnHand, ManualCount,"
            " ExpiryDate, ItemStatus, StartDate, EndDate) VALUES ('01', ?, ?, ?, ?, 0, ?, ?)";
        const Value from = dt(2024, 7, 1), to = dt(2025, 6, 30);
        // The only one of these rows that starts with an expiry date. The dates the tests expect
        // after posting differ from it, so an update that never happened shows.
        connection().execute(stock, {"000250", 30.0, 30.0, dt(2026, 6, 30), from, to});
        connection().execute(stock, {"000500", 8.0, 8.0, Value::null(), from, to});
        connection().execute(stock, {"5012345678900", 50.0, 50.0, Value::null(), from, to});
        connection().execute(stock, {"000008", 4.0, 4.0, Value::null(), from, to});
        connection().execute(stock, {"000012", 6.0, 6.0, Value::null(), from, to});
    }
};

// As a scanner types: every character a key press, each FNC1 as Ctrl+] (or, as X11 delivers
// it, a key press whose text is character 29), and Enter at the end.
void scan(const QString& code, bool separatorAsText = false) {
    // The focused widget is looked up again for every character, as a real keyboard would deliver
    // it, so a focus change in the middle of a scan sends the rest elsewhere.
    for (QChar c : code) {
        QWidget* focus = QApplication::focusWidget();
        if (c == GS[0] && !separatorAsText)
            QTest::keyClick(focus, Qt::Key_BracketRight, Qt::ControlModifier);
        else if (c == GS[0])
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_BracketRight, GS, Qt::ControlModifier);
        else
            QTest::keyClicks(focus, QString(c));
    }
    pressEnter();
}

// One scan and what the form should show for it. The keys are sent as they stand, so lower-case
// input and the upper-case batch expected from it differ on purpose.
struct Scan {
    const char* name;
    QString keys;
    bool separatorAsText;
    QString item;
    // Written as MM/dd/yyyy, because the test also parses it back into the date it looks for in
    // the database.
    QString expiry; // as the box shows it
    // Empty when the code carries no batch.
    QString batch;
};

// The first row reads ]d2, (01) 04006381333931, (17) 270131, (10) ab1, separator, (21) sn42. Dates
// are YYMMDD, and day 00 means the last day of the month, so 280200 becomes 02/29/2028. Fields of
// fixed length need no separator; a batch or serial number needs one unless it comes last. Order
// matters: the last row for 000250 leaves the stock expiry that the test checks at its end.
const Scan kScans[] = {
    // Lower-case letters arrive upper-cased: the identifier as ]D2, the batch as AB1.
    {"DataMatrix",
     "]d20104006381333931172701311"
     "0ab1" +
         GS + "21sn42",
     false, "000250", "01/31/2027", "AB1"},
    {"DataMatrixSeparatorAsText", "]d2010400638133393110ab1" + GS + "17270131", true, "000250",
     "01/31/2027", "AB1"},
    {"Gs1_128DayZero", "]C101095011015300031728020010L7", false, "000500", "02/29/2028", "L7"},
    {"QrCode", "]Q3010400638133393121SN1" + GS + "17301231", false, "000250", "12/31/2030", ""},
    {"NoIdentifier", "010950110153000310B-9" + GS + "17270615", false, "000500", "06/15/2027",
     "B-9"},
    {"DigitsOnly", "010400638133393117270131", false, "000250", "01/31/2027", ""},
    {"Printed", "(01)04006381333931(17)270131(10)AB1", false, "000250", "01/31/2027", "AB1"},
    {"CodedByItsBarcode", "]d2010501234567890017280131", false, "5012345678900", "01/31/2028", ""},
    {"DataBar", "]e0010950110153000317290101", false, "000500", "01/01/2029", ""},
    {"DigitalLink", "https://id.example-pharma.com/01/04006381333931/10/ab1?17=270131", false,
     "000250", "01/31/2027", "AB1"},
    {"DigitalLinkInQr", "]Q1https://id.gs1.org/01/09501101530003?17=271130", false, "000500",
     "11/30/2027", ""},
    {"DigitalLinkInDataMatrix", "]d1https://id.gs1.org/01/04006381333931/10/L2?17=280630", false,
     "000250", "06/30/2028", "L2"},
};

TEST_P(AdjustScanning, EachFormFillsProductAndExpiryAndIsPosted) {
    // Results are gathered inside the window and checked after it, since a fatal assertion within
    // the lambda would leave only the lambda and let the test go on.
    QList<QStringList> seen;
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        int count = 0;
        for (const Scan& s : kScans) {
            scan(s.keys, s.separatorAsText);
            seen << QStringList{s.name,
                                focusName(),
                                text("txtProdCode"),
                                text("txtProdName"),
                                text("txtExpiration"),
                                text("txtBatch")};
            // Each scan gets its own count, 1 for the first row, 2 for the second and so on. The
            // count later serves as the NewBalance that picks out the adjustment of that scan.
            type(QString::number(++count));
            pressEnter();
            // Going straight to the remarks leaves the expiry as scanned, so what is posted comes
            // from the code and not from typing.
            click("txtRemarks");
            type("SHELF COUNT");
            click("cmdOption_0");
            // After posting, the batch must be empty and the focus back in the product code box,
            // where the next scan of the loop is typed.
            seen.back() << text("txtBatch") << focusName();
        }
    });
    ASSERT_EQ(seen.size(), std::size(kScans));
    int count = 0;
    for (const Scan& s : kScans) {
        SCOPED_TRACE(s.name);
        // Any item other than the first two counts as the saline, so a row for a further product
        // needs its name added here.
        const QString name = s.item == "000250"   ? "AMOXICILLIN 250MG/5ML SUSP"
                             : s.item == "000500" ? "PARACETAMOL 500MG TAB"
                                                  : "SALINE 0.9% 10ML AMPOULE";
        // Uses count before the query below raises it: the first row compares seen[0] and then
        // looks for NewBalance 1.
        EXPECT_EQ(seen[count], QStringList({s.name, "txtManualCount", s.item, name, s.expiry,
                                            s.batch, "", "txtProdCode"}));
        const DateTime expiry = DateTime::fromQDate(QDate::fromString(s.expiry, "MM/dd/yyyy"));
        const QList<Row> history = rows("SELECT ExpiryDate FROM {Inventory.tbInvAdjustment}"
                                        " WHERE ItemID = ? AND NewBalance = ?",
                                        {s.item, double(++count)});
        ASSERT_EQ(history.size(), 1);
        EXPECT_EQ(history[0].at("expirydate").toDate(), expiry);
    }
    // Exactly one prompt for each scan, so a refusal or an extra question anywhere in the run
    // fails here.
    EXPECT_EQ(prompts(), QStringList(std::size(kScans), "Update successful."))
        << prompts().join("|").toStdString();
    EXPECT_EQ(stockRow("01", "000250").at("expirydate").toDate(),
              dt(2028, 6, 30)); // the last scan's
    EXPECT_TRUE(dialogsShown.isEmpty()) << dialogsShown.join(",").toStdString();
}

// Scanners that send every symbology's identifier: the EAN, UPC and plain codes behind them
// find their products as the same code typed would.
TEST_P(AdjustScanning, EverySymbologyIdentifierFindsItsProduct) {
    // Behind the identifier, ]E0 is followed by 13 digits, so the UPC-A 036000291452 arrives with
    // one more zero in front. With ]E3 two add-on digits follow the EAN-13, and 400638133393112
    // must lose its final 12 before the search.
    const struct {
        const char* name;
        QString keys;
        QString item;
    } cases[] = {
        {"Ean13", "]E04006381333931", "000250"},
        {"Ean13OfAGtin14Barcode", "]E09501101530003", "000500"},
        {"UpcA", "]E00036000291452", "000012"},
        {"Ean8", "]E496385074", "000008"},
        {"Ean13WithAddOn", "]E3400638133393112", "000250"},
        {"Code128", "]C0000500", "000500"},
        {"Code39", "]A0X1", "X1"},
        {"DataMatrixPlain", "]d1000012", "000012"},
        {"QrPlain", "]Q15012345678900", "5012345678900"},
    };
    QList<QStringList> seen;
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        for (const auto& c : cases) {
            scan(c.keys);
            seen << QStringList{c.name, focusName(), text("txtProdCode")};
            control("txtProdCode")->setFocus();
            // Nothing is posted here, so the last code is still in the box; selecting it lets the
            // next scan overwrite it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        }
    });
    ASSERT_EQ(seen.size(), std::size(cases));
    for (qsizetype i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], QStringList({cases[i].name, "txtManualCount", cases[i].item}));
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes()[0].prompt.toStdString());
    EXPECT_TRUE(dialogsShown.isEmpty()) << dialogsShown.join(",").toStdString();
}

// A refused scan keeps the focus with its text selected, so the next scan replaces it.
TEST_P(AdjustScanning, MalformedOrUnknownScansAreRefusedAndTheNextScanReplacesThem) {
    // In the first case the digits before the check digit give a weighted sum of 89, which calls
    // for 1 and not 2. In MissingSeparator the batch swallows the expiry field and runs to 30
    // characters, where (10) may hold 20. The GTIN 08712345678906 is well formed but belongs to no
    // product, so it fails at the search and not at the reading.
    const struct {
        const char* name;
        QString keys;
        // Part of the message is enough, as it is matched with contains().
        QString says;
    } cases[] = {
        {"BadCheckDigit",
         "]d20104006381333932172701311"
         "0AB1",
         "The scanned code cannot be read: the check digit of (01) 04006381333932 is wrong."},
        {"WrongDate", "]d2010400638133393117271301", "(17) 271301 is not a date"},
        {"TruncatedField", "]C101040063813339", "(01) needs 14 characters, but has only 12"},
        {"MissingSeparator",
         "]d2010400638133393110AB1234567890123456789"
         "0"
         "17270131",
         "a group separator may be missing"},
        {"UnknownGtin", "]d201087123456789061727013110X",
         "No product has the barcode 08712345678906 (the GTIN of the scanned code) or "
         "8712345678906."},
        {"NoGtin", "]C1001234567890123456751012345", "names no product"},
        {"LinkWithoutKey", "https://www.example-pharma.com/leaflet", "holds no GS1 key"},
        {"LinkOfAnUnknownGtin", "]Q1https://id.gs1.org/01/08712345678906",
         "No product has the barcode 08712345678906"},
    };
    QList<QStringList> seen;
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        for (const auto& c : cases) {
            scan(c.keys);
            auto* box = static_cast<QLineEdit*>(control("txtProdCode"));
            seen << QStringList{c.name, focusName(),
                                box->selectedText() == box->text() ? "selected" : "not selected"};
            // Typed without selecting anything first: it replaces the refused text only because
            // the refusal left that text selected. Otherwise the two codes would run together and
            // 000250 would not be found.
            scan("(01)04006381333931(10)Z9");
            seen.back() << text("txtProdCode") << text("txtBatch");
            control("txtProdCode")->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        }
    });
    ASSERT_EQ(seen.size(), std::size(cases));
    // One box for each case also shows that the good scan after each refusal raised none, and it
    // keeps boxes()[i] in step with cases[i].
    ASSERT_EQ(boxes().size(), std::size(cases));
    for (qsizetype i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(seen[i], QStringList({cases[i].name, "txtProdCode", "selected", "000250", "Z9"}));
        EXPECT_TRUE(boxes()[i].prompt.contains(cases[i].says)) << boxes()[i].prompt.toStdString();
        EXPECT_EQ(boxes()[i].icon, MessageBox::Exclamation);
    }
    EXPECT_TRUE(dialogsShown.isEmpty()) << dialogsShown.join(",").toStdString();
}

// Without a mark of its own, digits that merely look like an element string stay a code as
// typed when their GTIN is no product's: the product search takes them, as ever.
TEST_P(AdjustScanning, UnmarkedDigitsOfNoKnownProductStayACode) {
    QStringList seen;
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        // The same GTIN is refused with a message when ]d2 stands before it; here the lookup form
        // opens instead and the text stays as typed.
        type("0108712345678906");
        pressEnter();
        seen << focusName() << text("txtProdCode") << dialogsShown.join(",");
    });
    EXPECT_EQ(seen, QStringList({"txtProdCode", "0108712345678906", "frmItemLookup"}));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_P(AdjustScanning, TheClerkCanChangeTheScannedExpiryAndTheBatchGoesWithTheProduct) {
    QStringList seen;
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        scan("]d2010400638133393117270131"
             "10AB1");
        type("5");
        pressEnter();
        seen << focusName();
        // Only digits are typed; the box supplies the slashes and shows 12/31/2029.
        type("12312029");
        // Another product typed by its code: the scanned batch is not its batch.
        control("txtProdCode")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type("X1");
        pressEnter();
        // The expiry must now be that of X1, neither the scanned 01/31/2027 nor the typed
        // 12/31/2029.
        seen << text("txtBatch") << text("txtExpiration");
        control("txtProdCode")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        scan("]d2010400638133393117270131"
             "10AB1");
        type("5");
        pressEnter();
        type("12312029");
        click("txtRemarks");
        type("EXPIRY READ FROM THE CARTON");
        click("cmdOption_0");
    });
    EXPECT_EQ(seen, QStringList({"txtExpiration", "", "01/31/2026"}));
    // The typed date wins over both the scanned 2027 date and the 2026 date the stock row began
    // with.
    EXPECT_EQ(stockRow("01", "000250").at("expirydate").toDate(), dt(2029, 12, 31));
}

// The count, a typed expiry and the batch belong to the product they were entered for; the
// justification is the clerk's for the whole shelf.
TEST_P(AdjustScanning, AnotherProductEmptiesTheCountExpiryAndBatchOfTheLast) {
    QStringList first, next;
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        // This code has no (17), so the expiry typed below is purely the clerk's.
        scan("]d2010400638133393110AB1");
        type("77");
        pressEnter();
        type("12312029");
        click("txtRemarks");
        type("SHELF B4");
        first = {text("txtManualCount"), text("txtExpiration"), text("txtBatch")};
        click("txtProdCode");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type("000500");
        pressEnter();
        next = {text("txtProdName"), text("txtManualCount"), text("txtExpiration"),
                text("txtBatch"), text("txtRemarks")};
    });
    EXPECT_EQ(first, QStringList({"77", "12/31/2029", "AB1"}));
    // 000500 has no expiry in stock, so the box shows its bare mask. The count returns to 0, not
    // to an empty box.
    EXPECT_EQ(next, QStringList({"PARACETAMOL 500MG TAB", "0", "  /  /    ", "", "SHELF B4"}));
}

// Runs every test above once for each database engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, AdjustScanning, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
