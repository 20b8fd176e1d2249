// "E&xit", "&Ignore" and the reason lookup.
#include "tests/adjust/AdjustFixture.h"

#include "adjust/frmAdjustCount.h"
#include "host/Context.h"
#include "platform/forms/MousePointer.h"
#include "platform/reportengine/Report.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace countwell::test {
namespace {

using platform::forms::MessageBox;
using Answer = MessageBox::Result;

// Needs no set-up beyond the kit; the empty class gives these tests a suite name of their own for
// the instantiation at the end.
class AdjustCommands : public AdjustTest {};

struct CommandCase {
    const char* name;
    const char* button;
    const char* product;          // typed and checked first; "" for none
    // Also the only answer queued, so a second question would fail the test.
    std::optional<Answer> answer; // none: no question may be asked
    bool closes;
    bool clears;
};

// Any text in the product box counts as a product, even three blanks, and makes both commands ask
// first. With the box empty, Exit closes at once and Ignore does nothing, so the count of 5 stays.
TEST_P(AdjustCommands, ExitAndIgnoreAskOnlyWhenAProductIsEntered) {
    const char* exitQuestion = "Are you sure you want to exit w/o saving?";
    const char* ignoreQuestion = "Are you sure you want to ignore changes?";
    const CommandCase cases[] = {
        {"exit, no product", "cmdOption_1", "", std::nullopt, true, false},
        {"exit, product, no", "cmdOption_1", "X1", Answer::No, false, false},
        {"exit, product, yes", "cmdOption_1", "X1", Answer::Yes, true, false},
        {"exit, blanks", "cmdOption_1", "   ", Answer::No, false, false},
        {"ignore, no product", "cmdOption_2", "", std::nullopt, false, false},
        {"ignore, product, no", "cmdOption_2", "X1", Answer::No, false, false},
        {"ignore, product, yes", "cmdOption_2", "X1", Answer::Yes, false, true},
        {"ignore, blanks", "cmdOption_2", "   ", Answer::Yes, false, true},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        answers.clear();
        if (c.answer) answers << *c.answer;
        bool closed = false;
        QStringList after;
        inWindow([&] {
            enterCorrection("MAIN PHARMACY", c.product, "5", "", "");
            click(c.button);
            closed = !window().isVisible();
            // Read in every case, but not compared when the window was meant to close.
            after = {text("txtProdCode"), text("txtManualCount"), text("cboLocation"),
                     text("txtLastInventoryCount"), text("txtExpiration")};
        });
        // The QString makes this a comparison of text; two plain char pointers would be compared
        // by address.
        const QString question = c.button == QString("cmdOption_1") ? exitQuestion : ignoreQuestion;
        if (c.answer) {
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes()[0].prompt, question);
            EXPECT_EQ(boxes()[0].buttons, MessageBox::YesNo);
            EXPECT_EQ(boxes()[0].icon, MessageBox::NoIcon);
            EXPECT_EQ(boxes()[0].title, "Countwell");
        } else {
            EXPECT_TRUE(boxes().isEmpty()) << prompts().join("\n").toStdString();
        }
        EXPECT_EQ(closed, c.closes);
        if (c.clears) {
            // The location and what was shown of the last product stay on screen.
            EXPECT_EQ(after.mid(0, 3), QStringList({"", "0", "MAIN PHARMACY"}));
            // Blanks never loaded a product, so only X1 has a last count and an expiry that can
            // stay behind.
            if (QString(c.product) == "X1") {
                EXPECT_FALSE(after[3].isEmpty());
                EXPECT_EQ(after[4], "01/31/2026");
            }
        } else if (!c.closes) {
            // The product is kept exactly as typed, blanks included.
            EXPECT_EQ(after[0], c.product);
            EXPECT_EQ(after[1], "5");
        }
    }
}

// Of the two earlier justifications only "DAMAGED IN STORAGE" begins with the typed text; the
// leading blanks and the lower case do not prevent the match. A single match is filled in
// directly.
TEST_P(AdjustCommands, ReasonLookupCompletesASingleMatchWithoutTheDialog) {
    QString remarks;
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        click("txtRemarks");
        type("  dam");
        click("cmdReason");
        remarks = text("txtRemarks");
    });
    EXPECT_EQ(remarks, "DAMAGED IN STORAGE");
    EXPECT_TRUE(dialogsShown.isEmpty()) << dialogsShown.join(",").toStdString();
}

// With no match the lookup dialog does open. The fixture closes it without a choice, and that must
// not empty the box.
TEST_P(AdjustCommands, ReasonLookupClosedWithoutAChoiceKeepsTheTypedJustification) {
    QString remarks;
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        click("txtRemarks");
        type("ZZZ"); // begins no earlier justification
        click("cmdReason");
        remarks = text("txtRemarks");
    });
    EXPECT_EQ(dialogsShown, QStringList({"frmLookup"}));
    EXPECT_EQ(remarks, "ZZZ");
}

// The hidden "&Print Correction Report" command, reached through the window's own button.
class AdjustPrintCommand : public AdjustTest {
protected:
    // The report file the command opens: beside the program, which links the window in.
    QString reportFile() const {
        return QCoreApplication::applicationDirPath() + "/rptCorrection.rpt";
    }
    // Test programs run side by side share the file: one at a time.
    void SetUp() override {
        // Zero turns off expiry by age. With the default of 30 seconds, a waiting program could
        // take the lock from a test that is still running.
        m_lock.setStaleLockTime(0);
        ASSERT_TRUE(m_lock.lock());
        AdjustTest::SetUp();
    }
    void TearDown() override {
        // The file goes while the lock is still held; removed after unlocking, it could be the
        // copy that another test program has just made.
        QFile::remove(reportFile());
        gReport.reset();
        AdjustTest::TearDown();
        m_lock.unlock();
    }
    QLockFile m_lock{QCoreApplication::applicationDirPath() + "/rptCorrection.rpt.test-lock"};
    // Picks the location and clicks the hidden button; records the pointer at each message.
    void print(const QString& location) {
        // Answers every box with OK instead of drawing on answers, and still appends to m_boxes so
        // that boxes() and prompts() work as usual.
        MessageBox::setResponder([this](const MessageBox::Shown& shown) {
            m_boxes.append(shown);
            pointerAtMessages << platform::forms::MousePointer::current();
            return MessageBox::Result::OK;
        });
        inWindow([&] {
            enterCorrection(location, "", "0", "", "");
            // A mouse cannot reach a hidden button, but click() on the object still sets off its
            // command.
            static_cast<QPushButton*>(control("cmdOption_3"))->click();
            settle();
            pointerAfter = platform::forms::MousePointer::current();
            stillHidden = !control("cmdOption_3")->isVisible();
            // The viewer drops the report when it closes: read it first.
            if (gReport) {
                // When the report was not opened there is nothing to read, and parameters stays
                // empty.
                for (const platform::report::ParameterField& f : gReport->ParameterFields())
                    parameters << f.CurrentValue();
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->windowTitle() == "Correction Report") {
                    // Viewers are recognised by their title and must be closed here, as they are
                    // windows of their own beside the one under test.
                    viewers << w->objectName();
                    w->close();
                }
            }
        });
    }
    QList<platform::forms::MousePointer::Shape> pointerAtMessages;
    // Starts as the hourglass, and stillHidden as false, so a script that breaks off early cannot
    // satisfy the checks.
    platform::forms::MousePointer::Shape pointerAfter =
        platform::forms::MousePointer::Shape::Hourglass;
    bool stillHidden = false;
    QStringList viewers;
    QList<platform::Value> parameters; // the prepared report's current values
};

// The message comes up while the pointer is still the hourglass, so the default shape seen
// afterwards shows that the failing path restores it as well.
TEST_P(AdjustPrintCommand, MissingReportFileIsReportedAndThePointerComesBack) {
    QFile::remove(reportFile());
    print("MAIN PHARMACY");
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_TRUE(boxes()[0].prompt.contains(reportFile())) << boxes()[0].prompt.toStdString();
    EXPECT_EQ(pointerAtMessages.first(), platform::forms::MousePointer::Shape::Hourglass);
    EXPECT_EQ(pointerAfter, platform::forms::MousePointer::Shape::Default);
    EXPECT_TRUE(stillHidden);
}

// The location is stored as "07  " with padding, and the report must receive "07". The order of
// the values matters: location first, then the document number.
TEST_P(AdjustPrintCommand, PassesTheTrimmedLocationCodeAndAnEmptyDocumentNumber) {
    // QFile::copy does not overwrite, so this depends on TearDown having removed the file after
    // the test before.
    ASSERT_TRUE(QFile::copy(COUNTWELL_CORRECTION_REPORT, reportFile()));
    print("OUTPATIENT PHARMACY");
    EXPECT_TRUE(boxes().isEmpty()) << prompts().join("\n").toStdString();
    EXPECT_EQ(parameters, QList<platform::Value>({platform::Value("07"), platform::Value("")}));
    EXPECT_EQ(viewers.size(), 1);
    EXPECT_EQ(pointerAfter, platform::forms::MousePointer::Shape::Default);
}

// Each fixture class is a suite of its own and needs its own instantiation; the one for
// AdjustCommands does not cover these tests.
INSTANTIATE_TEST_SUITE_P(Engines, AdjustPrintCommand, countwell::testing::allEngines(),
                         countwell::testing::engineName);

INSTANTIATE_TEST_SUITE_P(Engines, AdjustCommands, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
