// Statements that bind one value in several places by name.
#include "TestDatabase.h"

#include "platform/db/NamedMarkers.h"
#include "platform/value/Error.h"

namespace platform::db::test {
namespace {

// The names come back one per marker, in marker order, so a name used twice is listed twice: :a,
// :b, :a gives a, b, a. A double colon is a cast and stays.
TEST(NamedMarkers, EachUseOfANameBecomesAMarkerOutsideLiteralsCommentsAndCasts) {
    const struct {
        const char* statement;
        const char* positional;
        QStringList names;
    } cases[] = {
        {"SELECT :a, :b, :a", "SELECT ?, ?, ?", {"a", "b", "a"}},
        {"WHERE x = ':a' AND y = :a", "WHERE x = ':a' AND y = ?", {"a"}},
        {"SELECT \":a\" FROM t -- :b\nWHERE z = :c",
         "SELECT \":a\" FROM t -- :b\nWHERE z = ?",
         {"c"}},
        {"SELECT /* :x */ :y::text", "SELECT /* :x */ ?::text", {"y"}},
        {"SELECT 'it''s :a', :when_2", "SELECT 'it''s :a', ?", {"when_2"}},
    };
    for (const auto& c : cases) {
        const PositionalStatement p = positionalMarkers(QString::fromUtf8(c.statement));
        EXPECT_EQ(p.text, QString::fromUtf8(c.positional)) << c.statement;
        EXPECT_EQ(p.names, c.names) << c.statement;
    }
    // A bare ? has no name to look a value up by, so mixing the two styles is refused.
    EXPECT_THROW(positionalMarkers("SELECT :a, ?"), Error);
}

class NamedStatements : public EngineTest {};

TEST_P(NamedStatements, BindEveryUseOfANameAndRefuseAMissingOrUnusedValue) {
    conn().execute("CREATE TABLE {Inventory.tbPair} (a INTEGER, b INTEGER, c VARCHAR(20))");
    // With no table to select from, the WHERE alone decides between one row and none: 1 < 2
    // inserts, 2 < 1 does not.
    const QString insert = "INSERT INTO {Inventory.tbPair} (a, b, c) SELECT :low, :high, :text"
                           " WHERE :low < :high";
    // The values come in another order than the statement uses them, and the text ":low" must
    // arrive as data, not be taken for a marker.
    EXPECT_EQ(conn().executeNamed(insert, {{"high", 2}, {"low", 1}, {"text", ":low"}}), 1);
    EXPECT_EQ(conn().executeNamed(insert, {{"high", 1}, {"low", 2}, {"text", "x"}}), 0);
    RecordSet rs = conn().query("SELECT a, b, c FROM {Inventory.tbPair}");
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field("a").toInt32(), 1);
    EXPECT_EQ(rs.field("b").toInt32(), 2);
    EXPECT_EQ(rs.field("c").toText(), ":low");

    // Gives the error's description, or an empty text when nothing was thrown, which then fails
    // the contains checks.
    auto failure = [&](const NamedParameters& values) {
        try {
            conn().executeNamed(insert, values);
        } catch (const Error& e) {
            return e.description();
        }
        return QString();
    };
    EXPECT_TRUE(failure({{"low", 1}, {"text", "x"}}).contains(":high"));
    EXPECT_TRUE(failure({{"low", 1}, {"high", 2}, {"text", "x"}, {"hihg", 3}}).contains(":hihg"));
    // The call with the extra name had all three real values and 1 < 2, so a second row here would
    // mean that it ran before it was refused.
    EXPECT_EQ(conn().query("SELECT a FROM {Inventory.tbPair}").recordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, NamedStatements,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL), engineParamName);

} // namespace
} // namespace platform::db::test
