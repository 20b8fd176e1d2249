/*
 * Turns rows into a flat list of bands in reading order, keeping a stack of the groups that are
 * open. Each row closes and opens groups as its keys demand, then adds a detail band and goes into
 * the sums of every open group and into the grand totals. finish() closes what is left open and
 * adds the closing bands, so it must come once, after the last row.
 */
#include "platform/reportengine/ReportContent.h"

#include "platform/reportengine/ValueText.h"

#include <QLocale>

namespace platform::report {

// The definition and the output are kept by reference and must outlive the builder. The totals get
// one slot per column here, so the columns must not change afterwards.
ContentBuilder::ContentBuilder(const ReportDefinition& def, Resolver resolve, ReportContent& out)
    : m_def(def), m_resolve(std::move(resolve)), m_out(out) {
    m_totals = QList<Value>(def.columns.size());
}

// The first number in a column sets the type of its sum. Values of other types, empty ones
// included, leave the sum as it was.
void ContentBuilder::add(QList<Value>& sums, const QList<Value>& row) {
    for (int c = 0; c < row.size(); ++c) {
        const Value& v = row.at(c);
        Value& s = sums[c];
        if (const int64_t* i = v.getIf<int64_t>()) {
            const int64_t* prev = s.getIf<int64_t>();
            s = Value((prev ? *prev : 0) + *i);
        } else if (const Currency* m = v.getIf<Currency>()) {
            const Currency* prev = s.getIf<Currency>();
            s = Value((prev ? *prev : Currency()) + *m);
        } else if (const double* d = v.getIf<double>()) {
            const double* prev = s.getIf<double>();
            s = Value((prev ? *prev : 0.0) + *d);
        }
    }
}

// The result has a slot for every column, and those not named in `fields` stay empty. Each field
// must name an existing column, because its index is used unchecked.
QList<Value> ContentBuilder::sumsFor(const QStringList& fields, const QList<Value>& sums) const {
    QList<Value> out(m_def.columns.size());
    for (const QString& f : fields) {
        const int c = m_def.columnIndex(f);
        const ColumnDef& col = m_def.columns.at(c);
        // A sum over no rows still reads as a zero of the column's type.
        if (!sums.at(c).isEmpty())
            out[c] = sums.at(c);
        else if (col.type == FieldType::Integer)
            out[c] = Value(int64_t(0));
        else if (col.type == FieldType::Currency)
            out[c] = Value(Currency());
        else
            out[c] = Value(0.0);
    }
    return out;
}

QString ContentBuilder::groupText(const TextTemplate& t, int level, const Value& key,
                                  qint64 count) const {
    // A format given in the definition wins. Without one, a date key is worded by its grouping: 5
    // March 2024 reads "March 2024" by month (in the locale's language) and "2024" by year.
    const GroupDef& g = m_def.groups.at(level);
    return t.expand([&](const TextTemplate::Segment& s) -> QString {
        switch (s.kind) {
        case TextTemplate::Kind::Value: {
            const DateTime* d = key.getIf<DateTime>();
            if (g.format.isEmpty() && d && g.by == GroupBy::Month)
                return QLocale().toString(d->date(), QStringLiteral("MMMM yyyy"));
            if (g.format.isEmpty() && d && g.by == GroupBy::Year)
                return QString::number(d->date().year());
            if (g.format.isEmpty() && d && g.by == GroupBy::Day)
                return formatValue(key, g.type, QStringLiteral("Short Date"));
            return formatValue(key, g.type, g.format);
        }
        case TextTemplate::Kind::Count:
            return QLocale().toString(count);
        default:
            return m_resolve(s);
        }
    });
}

void ContentBuilder::open(int level, const Value& key) {
    Band b;
    b.kind = Band::Kind::GroupHeader;
    b.level = level;
    b.key = key;
    // The count passed is 0 because the group's rows are still to come, so only a footer can show
    // the real number.
    b.text = groupText(m_def.groups.at(level).header, level, key, 0);
    m_out.bands.append(b);
    m_open.append(Level{key, QList<Value>(m_def.columns.size()), 0});
}

// Works from the innermost group outwards, so footers nest properly: with three groups open,
// closeFrom(1) writes the footers of levels 2 and 1 and leaves level 0 open.
void ContentBuilder::closeFrom(int level) {
    while (m_open.size() > level) {
        const int l = int(m_open.size()) - 1;
        const Level& open = m_open.last();
        const GroupDef& g = m_def.groups.at(l);
        Band b;
        b.kind = Band::Kind::GroupFooter;
        b.level = l;
        b.key = open.key;
        b.count = open.count;
        b.text = groupText(g.footer, l, open.key, open.count);
        b.sums = sumsFor(g.sums, open.sums);
        b.shown = !g.footer.isEmpty() || !g.sums.isEmpty();
        m_out.bands.append(b);
        // This has to stay last, as `open` refers to the element being removed.
        m_open.removeLast();
    }
}

// Both lists must hold at least one value per column and per group respectively, in the
// definition's order.
void ContentBuilder::addRow(const QList<Value>& values, const QList<Value>& groupValues) {
    QList<Value> row(m_def.columns.size());
    for (int c = 0; c < row.size(); ++c)
        row[c] = convertValue(values.at(c), m_def.columns.at(c).type);

    for (int l = 0; l < m_def.groups.size(); ++l) {
        const GroupDef& g = m_def.groups.at(l);
        const Value key = groupKey(convertValue(groupValues.at(l), g.type), g.by);
        // Once an outer key changes, closeFrom() has removed the inner levels too, so they reopen
        // even if their own keys are equal. Going from North/May to South/May thus starts a new
        // May group.
        if (l < m_open.size() && m_open.at(l).key == key) continue;
        closeFrom(l);
        open(l, key);
    }

    Band b;
    b.kind = Band::Kind::Detail;
    // Taken before the append, so it is the index the row is about to get.
    b.row = int(m_out.rows.size());
    m_out.rows.append(row);
    m_out.bands.append(b);
    // Every open level takes the row, not just the innermost: an amount of 5 under two groups adds
    // 5 to both and to the totals.
    for (Level& l : m_open) {
        ++l.count;
        add(l.sums, row);
    }
    ++m_count;
    add(m_totals, row);
}

void ContentBuilder::finish() {
    closeFrom(0);
    if (m_count == 0) {
        Band b;
        b.kind = Band::Kind::NoRecords;
        // The first text whose parameters all have values: it can name what the
        // filters were.
        for (const ConditionalText& t : m_def.emptyText) {
            // A text without conditions holds at once, so it hides any listed after it. If none
            // holds, the band is still added, with empty text.
            bool holds = true;
            for (const QString& name : t.whenNotEmpty)
                holds =
                    holds && !m_resolve({TextTemplate::Kind::Parameter, name}).trimmed().isEmpty();
            if (!holds) continue;
            b.text = t.text.expand(m_resolve);
            break;
        }
        m_out.bands.append(b);
    }
    if (m_def.totals.present) {
        Band b;
        b.kind = Band::Kind::Totals;
        b.count = m_count;
        b.text = m_def.totals.label.expand([&](const TextTemplate::Segment& s) -> QString {
            if (s.kind == TextTemplate::Kind::Count) return QLocale().toString(m_count);
            return m_resolve(s);
        });
        // With no rows at all this band still appears, its sums reading zero.
        b.sums = sumsFor(m_def.totals.sums, m_totals);
        m_out.bands.append(b);
    }
    m_out.complete = true;
}

} // namespace platform::report
