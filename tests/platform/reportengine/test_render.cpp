// Rendering: groups, subtotals and totals, pages with their header, footer and captions.

#include "ReportTestSupport.h"

#include "platform/reportengine/Application.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/ReportContent.h"
#include "platform/value/Conversions.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::report;

namespace {

// Members are destroyed in reverse order, so the job and the report let go of the database before
// the temporary directory that holds it is removed.
struct Rendered {
    QTemporaryDir dir;
    std::shared_ptr<Report> report;
    std::shared_ptr<RenderJob> job;
};

// Lays the whole report out before returning, so callers can read bands, pages and the final page
// count without stepping the job themselves.
std::unique_ptr<Rendered> render(int rows, int perDay) {
    auto r = std::make_unique<Rendered>();
    const QString file = r->dir.filePath(QStringLiteral("r.db"));
    cwtest::makeCountDatabase(file, rows, perDay);
    r->report = cwtest::openCounts(file);
    r->job = r->report->render();
    r->job->runToEnd();
    return r;
}

// Looks for a part of a text, whereas QStringList::contains, also used in these tests, needs the
// whole string to match.
bool anyContains(const QStringList& texts, const QString& part) {
    for (const QString& t : texts)
        if (t.contains(part)) return true;
    return false;
}

} // namespace

TEST(Render, GroupsSubtotalsAndTotals) {
    auto r = render(7, 3); // days of 3, 3 and 1 rows
    const ReportContent& c = r->job->content();
    // Each band adds the digit of its kind: 0 for a group header, 1 for a detail, 2 for a group
    // footer, 3 for the totals. Renumbering Band::Kind changes the expected string.
    QStringList kinds;
    for (const Band& b : c.bands)
        kinds << QString::number(int(b.kind));
    // header, 3 details, footer, header, 3 details, footer, header, detail, footer, totals
    EXPECT_EQ(kinds.join(QString()), QStringLiteral("01112011120123"));

    // The expected sums are built from the generated rows while the bands pass in order: a header
    // clears the day's sums, details add to them, and a footer adds them to the report's.
    int64_t dayDiff = 0, totalDiff = 0;
    Currency dayAmount, totalAmount;
    int day = 0;
    for (const Band& b : c.bands) {
        if (b.kind == Band::Kind::GroupHeader) {
            // With three rows a day, day * 3 is the row that opens the day: day 2 starts at row 6,
            // the last of the seven.
            const cwtest::CountRow first = cwtest::countRow(day * 3, 3);
            EXPECT_EQ(b.text, QStringLiteral("Counted on ") +
                                  platform::format(first.date, QStringLiteral("mm/dd/yyyy")));
            dayDiff = 0;
            dayAmount = Currency();
        } else if (b.kind == Band::Kind::Detail) {
            // A detail band holds only a row index. The same index finds the cells in the content
            // and the generated row, so the report has to keep the rows in generated order.
            const cwtest::CountRow x = cwtest::countRow(b.row, 3);
            const int64_t diff = x.after - x.before;
            dayDiff += diff;
            // Scaled amounts count ten-thousandths, so the product is exact integer arithmetic: a
            // difference of -2 at 1.25 gives -2 * 12500 = -25000, which is -2.50.
            dayAmount = dayAmount + Currency::fromScaled(diff * x.cost.scaled());
            EXPECT_EQ(c.rows.at(b.row).at(1), Value(x.code));
            EXPECT_EQ(c.rows.at(b.row).at(5), Value(diff));
        } else if (b.kind == Band::Kind::GroupFooter) {
            // Sums are indexed by column like the cells of a row. Column 5 is the difference and
            // column 6 the amount; a column without a sum, such as 0, stays empty rather than
            // zero.
            EXPECT_EQ(b.sums.at(5), Value(dayDiff));
            EXPECT_EQ(b.sums.at(6), Value(dayAmount));
            EXPECT_TRUE(b.sums.at(0).isEmpty());
            EXPECT_TRUE(b.text.endsWith(QStringLiteral("(%1 items)").arg(day < 2 ? 3 : 1)))
                << b.text.toStdString();
            totalDiff += dayDiff;
            totalAmount = totalAmount + dayAmount;
            ++day;
        } else if (b.kind == Band::Kind::Totals) {
            EXPECT_EQ(b.text, QStringLiteral("Report total (7 items)"));
            EXPECT_EQ(b.sums.at(5), Value(totalDiff));
            EXPECT_EQ(b.sums.at(6), Value(totalAmount));
        }
    }
    // Three footers were seen, so the checks inside the footer branch did run for each day.
    EXPECT_EQ(day, 3);
}

TEST(Render, PagesCarryHeaderFooterCaptionsAndContinuedGroups) {
    // 240 rows at 40 a day make six days.
    auto r = render(240, 40);
    RenderJob& job = *r->job;
    const int n = job.pageCount();
    // Stops the test here if there are too few pages, because pages 1 and n - 1 are read by index
    // below.
    ASSERT_GT(n, 3);
    EXPECT_EQ(job.totalPagesText(), QString::number(n));

    for (int p = 0; p < n; ++p) {
        const QStringList texts = cwtest::pageTexts(job, p);
        EXPECT_TRUE(texts.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(n))) << p;
        // Matched as a whole string, so this page header without a colon is not confused with the
        // title block's "Location: MAIN" checked below.
        EXPECT_TRUE(texts.contains(QStringLiteral("Location MAIN")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Justification")))
            << "captions on page " << p + 1;
        EXPECT_TRUE(anyContains(texts, QStringLiteral("Printed on ")));
        // The title block opens the first page only.
        EXPECT_EQ(texts.contains(QStringLiteral("Location: MAIN")), p == 0);
    }
    // Index 1 is the second page. The mark is there because the first page break falls inside a
    // day, so a change to the rows per day or the page layout can move it.
    EXPECT_TRUE(anyContains(cwtest::pageTexts(job, 1), QStringLiteral("(continued)")));
    EXPECT_TRUE(
        anyContains(cwtest::pageTexts(job, n - 1), QStringLiteral("Report total (240 items)")));

    // Six days, each in the group tree with the page it starts on.
    const QList<GroupNode>& groups = job.groups();
    ASSERT_EQ(groups.size(), 6);
    for (int g = 0; g < groups.size(); ++g) {
        // GroupNode::page is a zero-based index, so it goes straight into pageTexts.
        EXPECT_TRUE(anyContains(cwtest::pageTexts(job, groups.at(g).page), groups.at(g).text));
        // Equal pages are allowed, since a day may end and the next one start on the same page.
        if (g > 0) {
            EXPECT_GE(groups.at(g).page, groups.at(g - 1).page);
        }
    }

    // Every detail row shows once, and nothing leaves the printable area.
    const QRectF paint = job.pageLayout().paintRect(QPageLayout::Point);
    int codes = 0;
    // Anchored at both ends, so a code counts only when it is the item's whole text, as in P00000,
    // and not when it is part of a longer one.
    static const QRegularExpression code(QStringLiteral("^P\\d{5}$"));
    for (int p = 0; p < n; ++p) {
        for (const PageItem& item : job.page(p).items) {
            // Half a point of slack on each side keeps rounding at the edge from failing an item.
            // Two opposite corners are enough to place an upright rectangle.
            const QRectF area = paint.adjusted(-0.5, -0.5, 0.5, 0.5);
            EXPECT_TRUE(area.contains(item.rect.topLeft()) &&
                        area.contains(item.rect.bottomRight()))
                << "page " << p + 1 << ": " << item.text.toStdString() << " kind " << int(item.kind)
                << " " << item.rect.x() << "," << item.rect.y() << " " << item.rect.width() << "x"
                << item.rect.height() << " in " << paint.x() << "," << paint.y() << " "
                << paint.width() << "x" << paint.height();
            if (item.kind == PageItem::Kind::Text && code.match(item.text).hasMatch()) ++codes;
        }
    }
    // A row lost or drawn twice at a page break would move the count off 240.
    EXPECT_EQ(codes, 240);
}

TEST(Render, NumbersRightAlignedLongTextsWrapped) {
    auto r = render(10, 10);
    // Stays false if the remark is not found at all, so the final check covers both a missing item
    // and one left on a single line.
    bool wrapped = false;
    int checked = 0;
    for (const PageItem& item : r->job->page(0).items) {
        if (item.text.startsWith(QStringLiteral("Recounted twice"))) {
            // Wrapping puts the line breaks into the item's text. simplified() turns them back
            // into single spaces, which must give the remark as it was stored.
            wrapped = item.text.contains(u'\n');
            EXPECT_EQ(item.text.simplified(), cwtest::countRow(0, 10).remarks);
        }
        // Row 0: 10 counted as 8, 2 short at 1.25 each.
        if (item.text == QStringLiteral("-2.50") || item.text == QStringLiteral("Value")) {
            EXPECT_TRUE(item.align & Qt::AlignRight) << item.text.toStdString();
            ++checked;
        }
        if (item.text == QStringLiteral("P00000")) {
            EXPECT_TRUE(item.align & Qt::AlignLeft);
            ++checked;
        }
    }
    EXPECT_TRUE(wrapped);
    // The three are the "Value" caption, the amount -2.50 and the code P00000. A missing one would
    // otherwise skip its alignment check unnoticed.
    EXPECT_EQ(checked, 3);
}

TEST(Render, EmptyReportStillHasItsPage) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("e.db"));
    cwtest::makeCountDatabase(file, 3);
    // No row has this location, so the query returns nothing although the table has three rows.
    auto report = cwtest::openCounts(file, QStringLiteral("NOWHERE"));
    auto job = report->render();
    job->runToEnd();
    ASSERT_EQ(job->pageCount(), 1);
    const QStringList texts = cwtest::pageTexts(*job, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("No records.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Report total (0 items)")));
    // The amount total over no rows is printed as zero, not left blank.
    EXPECT_TRUE(texts.contains(QStringLiteral("0.00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Page 1 of 1")));
}

// The first pages are ready before the last row is read.
TEST(Render, FirstPagesComeBeforeTheEnd) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("l.db"));
    cwtest::makeCountDatabase(file, 3000, 100);
    auto report = cwtest::openCounts(file);
    // The job is stepped by hand here, because the render helper above would run it to the end.
    auto job = report->render();
    while (job->pageCount() == 0)
        job->step(50);
    EXPECT_FALSE(job->isFinished());
    // Fewer than 200 of the 3000 rows may be read by the time the first page is out.
    EXPECT_LT(job->rowsRead(), 200);
    // While rows remain, the page total is a lower bound marked with a plus sign; once finished it
    // is the bare number.
    EXPECT_TRUE(job->totalPagesText().endsWith(u'+'));
    // Asking again returns the job already under way, half done as it is, so a second caller does
    // not start over.
    EXPECT_EQ(report->render(), job) << "an unchanged report keeps its rendering";
    job->runToEnd();
    EXPECT_EQ(job->rowsRead(), 3000);
}

// An outer date-part group around an inner value group: inner groups close first.
TEST(Render, NestedGroupsByMonthAndValue) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("n.db"));
    // Twelve rows at five a day cover three days, all in March 2024, so the outer group has a
    // single value.
    cwtest::makeCountDatabase(file, 12, 5);
    // The query sorts by month and then by item, the same order as the groups, so the rows of one
    // item lie next to each other within the month.
    const QByteArray text = R"({"countwellReport": 1, "title": "Nested",
      "database": {"tables": [{"alias": "t", "location": "X.dbo.tbCount"}]},
      "source": "SELECT CountDate, ItemName, After - Before AS Diff FROM {t} WHERE LocCode = 'MAIN' ORDER BY strftime('%Y-%m', CountDate), ItemName",
      "columns": [{"field": "ItemName"}, {"field": "Diff", "type": "integer"}],
      "groups": [{"field": "CountDate", "by": "month", "footer": "{value}: {count}", "sum": ["Diff"]},
                 {"field": "ItemName", "header": "{value}", "footer": "{count}", "sum": ["Diff"]}]})";
    auto report =
        Application().OpenReport(cwtest::writeFile(dir, QStringLiteral("n.rpt"), text), 1);
    // Points the table at the test database, and has to come before render() reads from it.
    report->Database().Tables().front().SetLogOnInfo(file, QStringLiteral("INVENTORY"), {}, {});
    auto job = report->render();
    job->runToEnd();

    // One line for each opening (+) and closing (-) with its level; closings add the sum of column
    // 1, Diff.
    QStringList outline;
    for (const Band& b : job->content().bands) {
        if (b.kind == Band::Kind::GroupHeader)
            outline << QStringLiteral("+%1 %2").arg(b.level).arg(b.text);
        if (b.kind == Band::Kind::GroupFooter)
            outline << QStringLiteral("-%1 %2 %3").arg(b.level).arg(b.text, b.sums.at(1).toText());
    }
    // The month's header and footer take two lines, and the other sixteen are a pair for each of
    // eight items.
    ASSERT_EQ(outline.size(), 18);
    EXPECT_EQ(outline.first(), QStringLiteral("+0 March 2024"));
    EXPECT_EQ(outline.at(1), QStringLiteral("+1 Amoxicillin 250 mg capsule"));
    // Amoxicillin: rows 1 and 9, differences -1 and +2.
    EXPECT_EQ(outline.at(2), QStringLiteral("-1 2 1"));
    // The month closes after its last item, so its footer ends the outline. The expected sum is
    // worked out from the generated rows, not from the inner footers.
    EXPECT_EQ(outline.last(), QStringLiteral("-0 March 2024: 12 %1").arg([] {
        int sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += cwtest::countRow(i, 5).after - cwtest::countRow(i, 5).before;
        return sum;
    }()));
}
