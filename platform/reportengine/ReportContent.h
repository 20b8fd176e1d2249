#pragma once

#include "platform/reportengine/ReportDefinition.h"
#include "platform/value/Value.h"

#include <QList>
#include <QString>
#include <functional>

namespace platform::report {

// The report's content before it meets a page: the rows and, in reading order, the
// bands that group headers, details, subtotals and totals make of them. Rendering and
// every export read the same bands.
struct Band {
    enum class Kind { GroupHeader, Detail, GroupFooter, Totals, NoRecords };
    Kind kind = Kind::Detail;
    int level = 0;     // the group's level, 0 outermost
    int row = -1;      // Detail: the row
    Value key;         // GroupHeader/GroupFooter: the group's value
    QString text;      // the header, footer, totals or no-records text
    QList<Value> sums; // GroupFooter/Totals: per column, empty where nothing adds up
    qint64 count = 0;  // GroupFooter/Totals: detail rows counted
    bool shown = true; // a footer without text or sums takes no room
};

struct TitleText {
    QString text;
    TextStyle style = TextStyle::Subtitle;
    Align align = Align::Left;
};

struct ReportContent {
    QList<TitleText> titleLines;
    QList<QList<Value>> rows; // per row, the columns' values converted to their types
    QList<Band> bands;
    bool complete = false;
};

// Turns rows, as they come, into bands: closes and opens groups where a group's value
// changes (rows must arrive ordered by the groups), and adds up subtotals and totals.
class ContentBuilder {
public:
    using Resolver = std::function<QString(const TextTemplate::Segment&)>;

    // `resolve` gives {title}, {PrintDate} and the parameters' texts.
    ContentBuilder(const ReportDefinition& def, Resolver resolve, ReportContent& out);

    // `values` per column as read, `groupValues` per group as read.
    void addRow(const QList<Value>& values, const QList<Value>& groupValues);
    void finish();

private:
    struct Level {
        Value key;
        QList<Value> sums;
        qint64 count = 0;
    };
    void closeFrom(int level);
    void open(int level, const Value& key);
    QString groupText(const TextTemplate& t, int level, const Value& key, qint64 count) const;
    QList<Value> sumsFor(const QStringList& fields, const QList<Value>& sums) const;
    static void add(QList<Value>& sums, const QList<Value>& row);

    const ReportDefinition& m_def;
    Resolver m_resolve;
    ReportContent& m_out;
    QList<Level> m_open;
    QList<Value> m_totals;
    qint64 m_count = 0;
};

} // namespace platform::report
