#include "TestDatabase.h"

#include "platform/db/SqliteFunctions.h"
#include "platform/value/Error.h"

namespace platform::db::test {
namespace {

struct LikeCase {
    const char* text;
    const char* pattern;
    bool matches;
};

// What every engine must agree on for a pattern a user typed: only % and _ mean
// anything, and letters match without regard to case, also outside ASCII.
const LikeCase TypedPatterns[] = {
    {"crème éclat", "%ÉCLAT%", true},
    {"CRÈME ÉCLAT", "%crème%", true},
    {"Ærø ΣΟΦΊΑ", "æRØ σοφία", true},
    {"creme eclat", "%ÉCLAT%", false},
    {"C:\\TEMP\\A", "C:\\TEMP%", true},
    {"C:TEMP", "C:\\TEMP%", false},
    {"A\\%B", "A\\%B", true}, // the backslash is a character like any other
    {"A%B", "A\\%B", false},
    {"A\\\\B", "%\\\\%", true},
    {"O'NEILL", "%'N%", true},
    {"50% DOWN", "50%", true}, // % still means any run
    {"500 MG", "50%", true},
    {"NET_30", "NET_30", true}, // _ still means one character
    {"NETX30", "NET_30", true},
    {"NET30", "NET_30", false},
    {"", "%", true},
    {"", "_", false},
    {"abc", "", false},
    {"abc", "%%%", true},
    {"aXbXc", "%x%c", true},
    {"aXbXd", "%x%c", false},
    {"abcabd", "%ABD", true}, // a later occurrence of what follows %
    {"xAaB", "%aB", true},
    {"ab", "%b%b", false},
    {"éa", "%A", true},
    {"é", "_", true}, // one character, not one byte
    {"ab", "a__", false},
};

TEST(SqliteLike, MatchesAsTheServersDo) {
    for (const LikeCase& c : TypedPatterns)
        EXPECT_EQ(likeMatches(c.pattern, c.text), c.matches)
            << '"' << c.text << "\" LIKE \"" << c.pattern << '"';
}

TEST(SqliteLike, EscapeAndDamagedTexts) {
    EXPECT_TRUE(likeMatches("50!%", "50%", U'!'));
    EXPECT_FALSE(likeMatches("50!%", "500", U'!'));
    EXPECT_TRUE(likeMatches("a!_b", "a_b", U'!'));
    EXPECT_FALSE(likeMatches("a!_b", "axb", U'!'));
    EXPECT_FALSE(likeMatches("abc!", "abc", U'!')); // nothing left to escape
    // A byte that starts no valid sequence compares as itself.
    EXPECT_TRUE(likeMatches("a\xff%", "a\xff"
                                      "b"));
    EXPECT_FALSE(likeMatches("a\xfe%", "a\xff"
                                       "b"));
    EXPECT_TRUE(likeMatches("_\xc3", "x\xc3"));
    EXPECT_FALSE(likeMatches("\xc3", "\xe3")); // not folded as if Latin-1
    EXPECT_FALSE(likeMatches("\xc3", "\u00e3"));
    EXPECT_TRUE(likeMatches("%\xf7\xbf\xbf\xbf", "a\xf7\xbf\xbf\xbf")); // past the last code point
    // Letters beyond ASCII that fold to ASCII ones (the Kelvin sign, the long s).
    EXPECT_TRUE(likeMatches("%k", "1 \u212A"));
    EXPECT_TRUE(likeMatches("%ss%", "a\u017F\u017Fb"));
}

class TextMatchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        conn().execute(QStringLiteral("CREATE TABLE {Inventory.tbText} (t VARCHAR(255))"));
    }
    int count() {
        return conn()
            .query(QStringLiteral("SELECT COUNT(*) AS n FROM {Inventory.tbText}"))
            .field("n")
            .toInt32();
    }
};

TEST_P(TextMatchTest, TypedPatternsMeanTheSameOnEveryEngine) {
    for (const LikeCase& c : TypedPatterns) {
        const RecordSet rs =
            conn().query(QStringLiteral("SELECT CASE WHEN ? {like} ? {escape} "
                                        "THEN 1 ELSE 0 END AS m"),
                         {QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)});
        EXPECT_EQ(rs.field("m").toInt32(), c.matches ? 1 : 0)
            << '"' << c.text << "\" LIKE \"" << c.pattern << '"';
    }
}

TEST_P(TextMatchTest, NamesCompareWithoutCaseOrTrailingBlanks) {
    const QString insert = QStringLiteral("INSERT INTO {Inventory.tbText} VALUES (?)");
    for (const char* t : {"Pharmacy Annex  ", "abc123", " lead"})
        conn().execute(insert, {QString::fromUtf8(t)});
    const struct {
        const char* typed;
        const char* found; // null: nothing
    } cases[] = {
        {"PHARMACY ANNEX", "Pharmacy Annex  "},
        {"pharmacy annex   ", "Pharmacy Annex  "},
        {"PHARMACY  ANNEX", nullptr}, // blanks inside count
        {"ABC123", "abc123"},
        {"ABC12", nullptr},
        {"LEAD", nullptr}, // leading blanks count
        {" LEAD ", " lead"},
    };
    for (const auto& c : cases) {
        const RecordSet rs = conn().query(
            QStringLiteral("SELECT t FROM {Inventory.tbText} WHERE {name(t)} = {name(?)}"),
            {QString::fromUtf8(c.typed)});
        if (c.found)
            EXPECT_EQ(rs.field("t").toText(), QString::fromUtf8(c.found)) << c.typed;
        else
            EXPECT_TRUE(rs.eof()) << c.typed;
    }
}

TEST_P(TextMatchTest, ATextWithNulIsRefusedAndNothingIsWritten) {
    const QString insert = QStringLiteral("INSERT INTO {Inventory.tbText} VALUES (?)");
    const QString withNul = QStringLiteral("AB") + QChar(0) + QStringLiteral("CD");
    try {
        conn().execute(insert, {withNul});
        FAIL() << "the text was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), Error::DatabaseError);
        EXPECT_TRUE(e.description().contains("NUL")) << e.description().toStdString();
    }
    EXPECT_EQ(count(), 0);

    // In a transaction the refusal spoils the commit, as an engine's own error does.
    conn().begin(true);
    conn().execute(insert, {"first"});
    EXPECT_THROW(
        conn().query(QStringLiteral("SELECT t FROM {Inventory.tbText} WHERE t = ?"), {withNul}),
        Error);
    EXPECT_THROW(conn().commit(), Error);
    EXPECT_EQ(count(), 0);

    // Everything else about such a text is fine: the connection goes on.
    conn().execute(insert, {"AB"});
    EXPECT_EQ(count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, TextMatchTest,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL), engineParamName);

} // namespace
} // namespace platform::db::test
