/*
 * Turns a report file's JSON into a ReportDefinition and refuses it at the first fault.
 * readReportFile loads the bytes, parseReportDefinition checks the syntax, and parse walks the
 * root object section by section. Each object is wrapped in a Reader, which rejects unknown keys
 * and checks value types. The helpers throw a Fault that tells where in the JSON the problem lies,
 * and parseReportDefinition turns it into an Error with the file name. The order of sections
 * matters: tables and parameters come before the source, parameters before the templates, and
 * columns before the groups and totals that refer to them.
 */
#include "platform/reportengine/ReportFileReader.h"

#include "platform/reportengine/ReportErrors.h"
#include "platform/reportengine/SourceStatement.h"
#include "platform/reportengine/ValueText.h"
#include "platform/value/Conversions.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace platform::report {

namespace {

// A fault in the file's content; readReportFile adds the file name.
struct Fault {
    // Place and problem in one phrase. invalidFile sets it into a sentence and adds the full stop,
    // so the texts given to fail end without one.
    QString text;
};

// Joins place and problem, as in "columns[2].width: expected a number, found a text". An empty
// place, used for the root object, drops the prefix. Because it never returns, choose and
// defaultValue can end on a call to it without returning a value.
[[noreturn]] void fail(const QString& where, const QString& what) {
    throw Fault{where.isEmpty() ? what : where + QStringLiteral(": ") + what};
}

// Worded to follow "found" in a message, as in "found a list". Undefined, which Qt returns for a
// missing key, leaves the switch and reads as "nothing".
QString typeName(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("true/false");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// One JSON object being read: every key must be known, and each is read once.
class Reader {
public:
    // Checks the keys before any value is read, so a misspelt optional key is reported instead of
    // silently leaving its default in force. A new key of the format must therefore be added to
    // the known list of its object as well as read.
    Reader(const QJsonObject& o, QString where, QStringList known)
        : m_o(o), m_where(std::move(where)) {
        // The parameter for the place has been moved from by now, so the messages have to use
        // m_where.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.contains(it.key()))
                fail(m_where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }

    // Place of a key for messages: "width" inside "columns[2]" gives "columns[2].width", while a
    // key of the root object stands alone without a leading dot.
    QString path(const QString& key) const {
        return m_where.isEmpty() ? key : m_where + u'.' + key;
    }
    bool has(const QString& key) const { return m_o.contains(key); }
    QJsonValue value(const QString& key) const { return m_o.value(key); }

    // The fallback covers a missing key only. An explicit null is a value of the wrong type and
    // fails, and an empty text is returned as it is, even when the key is required; callers that
    // need content test for that themselves.
    QString text(const QString& key, const QString& fallback = QString(),
                 bool required = false) const {
        const QJsonValue v = m_o.value(key);
        if (v.isUndefined()) {
            // The key has no value to point at, so the fault names the enclosing object and quotes
            // the key in the message.
            if (required) fail(m_where, QStringLiteral("\"%1\" is missing").arg(key));
            return fallback;
        }
        if (!v.isString())
            fail(path(key), QStringLiteral("expected a text, found %1").arg(typeName(v)));
        return v.toString();
    }
    // Both bounds are allowed values: with 5 to 20, a size of 5 passes and 4.9 fails. The fallback
    // is returned without a range check, so it is up to the caller to pass a sensible one.
    double number(const QString& key, double fallback, double min, double max) const {
        const QJsonValue v = m_o.value(key);
        if (v.isUndefined()) return fallback;
        if (!v.isDouble())
            fail(path(key), QStringLiteral("expected a number, found %1").arg(typeName(v)));
        const double d = v.toDouble();
        if (d < min || d > max)
            fail(path(key), QStringLiteral("%1 is outside %2 to %3").arg(d).arg(min).arg(max));
        return d;
    }
    // Takes JSON's true and false only; the number 1 or the text "true" is a fault.
    bool flag(const QString& key, bool fallback) const {
        const QJsonValue v = m_o.value(key);
        if (v.isUndefined()) return fallback;
        if (!v.isBool())
            fail(path(key), QStringLiteral("expected true or false, found %1").arg(typeName(v)));
        return v.toBool();
    }
    // A missing optional object comes back empty. A Reader built on it then gives the fallback for
    // every key, so callers need no separate branch for an absent section.
    QJsonObject object(const QString& key, bool required = false) const {
        const QJsonValue v = m_o.value(key);
        if (v.isUndefined()) {
            if (required) fail(m_where, QStringLiteral("\"%1\" is missing").arg(key));
            return {};
        }
        if (!v.isObject())
            fail(path(key), QStringLiteral("expected an object, found %1").arg(typeName(v)));
        return v.toObject();
    }
    // A missing optional list and an empty one look the same to the caller. Where at least one
    // entry is needed, as for tables and columns, the caller tests for an empty result.
    QJsonArray list(const QString& key, bool required = false) const {
        const QJsonValue v = m_o.value(key);
        if (v.isUndefined()) {
            if (required) fail(m_where, QStringLiteral("\"%1\" is missing").arg(key));
            return {};
        }
        if (!v.isArray())
            fail(path(key), QStringLiteral("expected a list, found %1").arg(typeName(v)));
        return v.toArray();
    }
    QJsonValue raw(const QString& key) const { return m_o.value(key); }

private:
    QJsonObject m_o;
    QString m_where;
};

// Fetches an entry that must itself be an object, so that a Reader can be built on it; the caller
// passes the indexed place, such as "groups[0]", for the message.
QJsonObject element(const QJsonArray& a, int i, const QString& where) {
    if (!a.at(i).isObject())
        fail(where, QStringLiteral("expected an object, found %1").arg(typeName(a.at(i))));
    return a.at(i).toObject();
}

// Maps a word of the file to its enum value, ignoring case: "Landscape" and "landscape" give the
// same result. A word that matches nothing fails with the whole list of choices, so adding a pair
// here also updates the message.
template <class E>
E choose(const QString& where, const QString& text,
         std::initializer_list<std::pair<const char*, E>> choices) {
    QStringList names;
    for (const auto& c : choices) {
        if (text.compare(QLatin1String(c.first), Qt::CaseInsensitive) == 0) return c.second;
        names << QLatin1String(c.first);
    }
    // Both texts go into one arg call. Chained calls would also replace a "%2" that came from the
    // file's own text.
    fail(where, QStringLiteral("\"%1\" is none of %2").arg(text, names.join(QStringLiteral(", "))));
}

// Only a missing key takes the fallback. A key that is present but empty matches none of the words
// and fails.
FieldType fieldType(const Reader& r, const QString& key, FieldType fallback) {
    if (!r.has(key)) return fallback;
    return choose<FieldType>(r.path(key), r.text(key),
                             {{"text", FieldType::Text},
                              {"integer", FieldType::Integer},
                              {"number", FieldType::Number},
                              {"currency", FieldType::Currency},
                              {"date", FieldType::Date},
                              {"boolean", FieldType::Boolean}});
}

// The fallback differs by caller: columns pass Align::Default, while title lines pass Align::Left.
Align alignment(const Reader& r, const QString& key, Align fallback) {
    if (!r.has(key)) return fallback;
    return choose<Align>(
        r.path(key), r.text(key),
        {{"left", Align::Left}, {"center", Align::Center}, {"right", Align::Right}});
}

// An empty result means that no format was given and passes unchecked; anything else must be known
// to isKnownFormat, so a bad format shows up on reading and not while the report runs.
QString formatOf(const Reader& r, const QString& key) {
    const QString f = r.text(key);
    if (!f.isEmpty() && !isKnownFormat(f))
        fail(r.path(key), QStringLiteral("unknown format \"%1\"").arg(f));
    return f;
}

// Starts with an ASCII letter, an underscore or an at sign, with digits allowed only after that:
// "Item2" and "@from" pass, "2Item" and "unit price" do not. Used for table aliases and parameter
// names.
bool isName(const QString& s) {
    static const QRegularExpression re(QStringLiteral(R"(^[@A-Za-z_][A-Za-z0-9_@]*$)"));
    return re.match(s).hasMatch();
}

// What the template and name checks need to know about the report read so far. parse fills it
// while reading the parameters, so nothing that takes a Context may be read before them.
struct Context {
    // Names as the parameters section spells them, no two alike when case is ignored.
    QStringList parameters;
};

// The report's own spelling of a parameter's name, which a file may write in any case.
QString parameterName(const QString& name, const QString& where, const Context& ctx) {
    // Ignoring case cannot hit the wrong parameter, because parse refuses two names that differ in
    // case alone.
    for (const QString& p : ctx.parameters)
        if (p.compare(name, Qt::CaseInsensitive) == 0) return p;
    fail(where, QStringLiteral("\"%1\" names no parameter of the report").arg(name));
    return QString();
}

// A template allowed to use only some placeholders, each parameter one of the report's.
TextTemplate textTemplate(const QString& where, const QString& text, const Context& ctx,
                          std::initializer_list<TextTemplate::Kind> allowed) {
    TextTemplate t;
    try {
        t = TextTemplate::parse(text, where);
    } catch (const Error& e) {
        // Only Fault is caught in parseReportDefinition. An Error let through here would reach the
        // caller without the file's name and with its own number instead of InvalidReportFile.
        throw Fault{e.description()};
    }
    for (const auto& s : t.segments()) {
        if (s.kind == TextTemplate::Kind::Literal) continue;
        // Parameters are accepted in every template, whatever the allowed list says, as long as
        // the report declares them. Callers therefore list only the other kinds.
        if (s.kind == TextTemplate::Kind::Parameter) {
            bool found = false;
            for (const QString& p : ctx.parameters)
                found = found || p.compare(s.text, Qt::CaseInsensitive) == 0;
            if (!found)
                fail(where, QStringLiteral("{?%1} names no parameter of the report").arg(s.text));
            continue;
        }
        if (std::find(allowed.begin(), allowed.end(), s.kind) == allowed.end())
            fail(where,
                 QStringLiteral("a placeholder that has no meaning here in \"%1\"").arg(text));
    }
    return t;
}

// Converts a parameter's default to its declared type. Missing and null both mean that there is no
// default and give an empty Value. Otherwise the JSON type has to match: the text "5" is no
// default for an integer parameter. Each case that does not return breaks out to the common
// failure at the end.
Value defaultValue(const QJsonValue& v, FieldType type, const QString& where) {
    if (v.isUndefined() || v.isNull()) return Value();
    switch (type) {
    case FieldType::Text:
        if (v.isString()) return Value(v.toString());
        break;
    case FieldType::Integer:
        if (v.isDouble()) return Value(int64_t(v.toDouble()));
        break;
    case FieldType::Number:
        if (v.isDouble()) return Value(v.toDouble());
        break;
    case FieldType::Currency:
        if (v.isDouble()) return Value(Currency::fromDouble(v.toDouble()));
        break;
    case FieldType::Boolean:
        if (v.isBool()) return Value(v.toBool());
        break;
    case FieldType::Date: {
        DateTime d;
        // JSON has no date type, so a date is written as a text, and one that parseDate refuses
        // counts as a misfit like any wrong type.
        if (v.isString() && parseDate(v.toString(), d)) return Value(d);
        break;
    }
    }
    fail(where, QStringLiteral("the default does not fit the parameter's type"));
}

// Overwrites only what the file states. Without a "page" section the Reader holds an empty object,
// each test for a key fails, and the page settings that def started with remain.
void readPage(const Reader& root, ReportDefinition& def) {
    const Reader r(
        root.object(QStringLiteral("page")), QStringLiteral("page"),
        {QStringLiteral("size"), QStringLiteral("orientation"), QStringLiteral("margins")});
    if (r.has(QStringLiteral("size")))
        def.pageSize = QPageSize(choose<QPageSize::PageSizeId>(r.path(QStringLiteral("size")),
                                                               r.text(QStringLiteral("size")),
                                                               {{"A4", QPageSize::A4},
                                                                {"A5", QPageSize::A5},
                                                                {"A3", QPageSize::A3},
                                                                {"Letter", QPageSize::Letter},
                                                                {"Legal", QPageSize::Legal}}));
    if (r.has(QStringLiteral("orientation")))
        def.orientation = choose<QPageLayout::Orientation>(
            r.path(QStringLiteral("orientation")), r.text(QStringLiteral("orientation")),
            {{"portrait", QPageLayout::Portrait}, {"landscape", QPageLayout::Landscape}});
    if (r.has(QStringLiteral("margins"))) {
        const QJsonArray m = r.list(QStringLiteral("margins"));
        const QString where = r.path(QStringLiteral("margins"));
        // All four margins or none: a shorter list is not filled up from the defaults.
        if (m.size() != 4)
            fail(where, QStringLiteral("expected four numbers: left, top, right, bottom (mm)"));
        double v[4];
        for (int i = 0; i < 4; ++i) {
            if (!m.at(i).isDouble() || m.at(i).toDouble() < 0 || m.at(i).toDouble() > 60)
                fail(where, QStringLiteral("each margin is a number of millimetres from 0 to 60"));
            v[i] = m.at(i).toDouble();
        }
        // The file's order of left, top, right, bottom is also the order of QMarginsF's arguments.
        def.marginsMm = QMarginsF(v[0], v[1], v[2], v[3]);
    }
}

// Reads the page header or footer. An absent band gives an empty object and thus three templates
// parsed from empty text.
PageBandDef pageBand(const Reader& root, const QString& key, const Context& ctx, bool withBarcode) {
    using K = TextTemplate::Kind;
    // The barcode key is known only when the band may have one. Elsewhere the Reader refuses it as
    // unknown, so the barcode text read further down is then empty.
    QStringList known = {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")};
    if (withBarcode) known << QStringLiteral("barcode");
    const Reader r(root.object(key), key, known);
    PageBandDef b;
    const auto allowed = {K::Title, K::PrintDate, K::PageNumber, K::TotalPages};
    b.left =
        textTemplate(r.path(QStringLiteral("left")), r.text(QStringLiteral("left")), ctx, allowed);
    b.center = textTemplate(r.path(QStringLiteral("center")), r.text(QStringLiteral("center")), ctx,
                            allowed);
    b.right = textTemplate(r.path(QStringLiteral("right")), r.text(QStringLiteral("right")), ctx,
                           allowed);
    // The bars are laid out before the page count is known, so no page fields here.
    b.barcode = textTemplate(r.path(QStringLiteral("barcode")), r.text(QStringLiteral("barcode")),
                             ctx, {K::Title, K::PrintDate});
    return b;
}

// Resolves the "sum" names of a group or of the totals against the columns. def.columns has to be
// complete by then, because a sum can only be taken of a column the report declares, and only of
// one with a numeric type.
QStringList sumList(const Reader& r, const QString& key, const ReportDefinition& def) {
    QStringList sums;
    const QJsonArray a = r.list(key);
    for (int i = 0; i < a.size(); ++i) {
        const QString where = QStringLiteral("%1[%2]").arg(r.path(key)).arg(i);
        if (!a.at(i).isString()) fail(where, QStringLiteral("expected a column's field name"));
        const int c = def.columnIndex(a.at(i).toString());
        if (c < 0)
            fail(where,
                 QStringLiteral("\"%1\" is no column of the report").arg(a.at(i).toString()));
        if (!isNumericType(def.columns.at(c).type))
            fail(where, QStringLiteral("the column \"%1\" holds no numbers to add up")
                            .arg(a.at(i).toString()));
        // Takes the name from the column found, so the result carries the column's own spelling.
        sums << def.columns.at(c).field;
    }
    return sums;
}

// "emptyText": one text, or a list of texts with "whenNotEmpty" (a parameter or a list
// of them) of which the first that holds shows.
QList<ConditionalText> emptyTexts(const Reader& root, const Context& ctx) {
    using K = TextTemplate::Kind;
    const QString key = QStringLiteral("emptyText");
    const QJsonValue v = root.value(key);
    // The short form, a plain text, becomes a list of one entry without a condition, so both forms
    // have the same shape afterwards.
    if (v.isString()) return {{textTemplate(key, v.toString(), ctx, {K::Title, K::PrintDate}), {}}};
    if (!v.isArray())
        fail(key, QStringLiteral("expected a text or a list, found %1").arg(typeName(v)));
    const QJsonArray list = v.toArray();
    QList<ConditionalText> out;
    for (int i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("emptyText[%1]").arg(i);
        const Reader r(element(list, i, where), where,
                       {QStringLiteral("text"), QStringLiteral("whenNotEmpty")});
        ConditionalText t;
        t.text = textTemplate(r.path(QStringLiteral("text")),
                              r.text(QStringLiteral("text"), QString(), true), ctx,
                              {K::Title, K::PrintDate});
        const QString when = r.path(QStringLiteral("whenNotEmpty"));
        const QJsonValue names = r.value(QStringLiteral("whenNotEmpty"));
        // One name and a list of names end up in the same list. A missing key leaves it empty,
        // which makes the text unconditional, as does an empty list of names.
        if (names.isString()) {
            t.whenNotEmpty << parameterName(names.toString(), when, ctx);
        } else if (names.isArray()) {
            for (const QJsonValue& n : names.toArray()) {
                if (!n.isString()) fail(when, QStringLiteral("expected names of parameters"));
                t.whenNotEmpty << parameterName(n.toString(), when, ctx);
            }
        } else if (!names.isUndefined()) {
            // Reached by any other type, null included; only a truly missing key may go without
            // names.
            fail(when, QStringLiteral("expected a parameter's name or a list of them"));
        }
        out << t;
    }
    // The key was given, so a list without entries is refused rather than treated as if the key
    // were absent.
    if (out.isEmpty()) fail(key, QStringLiteral("the list is empty"));
    return out;
}

// Builds the whole definition from the root object. Sections are read in the order in which they
// depend on each other, not in the order of the file, whose keys may come in any sequence. The
// first fault ends the reading, so no partly filled definition gets out.
ReportDefinition parse(const QJsonObject& o) {
    using K = TextTemplate::Kind;
    const Reader root(
        o, QString(),
        {QStringLiteral("countwellReport"), QStringLiteral("title"), QStringLiteral("summary"),
         QStringLiteral("font"), QStringLiteral("page"), QStringLiteral("database"),
         QStringLiteral("parameters"), QStringLiteral("source"), QStringLiteral("titleBlock"),
         QStringLiteral("pageHeader"), QStringLiteral("pageFooter"),
         QStringLiteral("printDateFormat"), QStringLiteral("emptyText"), QStringLiteral("columns"),
         QStringLiteral("groups"), QStringLiteral("totals")});
    // Tested before the other values so that a foreign JSON object with no unknown keys gets a
    // message that it is no report. Unknown keys have already been refused by the Reader above.
    const QJsonValue version = root.raw(QStringLiteral("countwellReport"));
    if (version.isUndefined())
        fail(QString(),
             QStringLiteral("this is no Countwell report (\"countwellReport\" is missing)"));
    // The version must be the number 1; the text "1" is refused.
    if (!version.isDouble() || version.toDouble() != 1)
        fail(QStringLiteral("countwellReport"), QStringLiteral("only version 1 is known"));

    // Starts with the defaults of ReportDefinition. Several reads below pass a field's current
    // value as the fallback, so a missing key keeps that default and the defaults stay in one
    // place.
    ReportDefinition def;
    def.title = root.text(QStringLiteral("title"));
    {
        const Reader r(root.object(QStringLiteral("summary")), QStringLiteral("summary"),
                       {QStringLiteral("author"), QStringLiteral("comments")});
        def.author = r.text(QStringLiteral("author"));
        def.comments = r.text(QStringLiteral("comments"));
    }
    {
        const Reader r(root.object(QStringLiteral("font")), QStringLiteral("font"),
                       {QStringLiteral("family"), QStringLiteral("size")});
        def.fontFamily = r.text(QStringLiteral("family"), def.fontFamily);
        // A font size from 5 to 20, both included; the current value stays when the key is
        // missing.
        def.fontSize = r.number(QStringLiteral("size"), def.fontSize, 5, 20);
    }
    readPage(root, def);

    // Unlike the page or font, this section has no defaults to fall back on: the object, its list
    // and at least one table are required.
    const Reader db(root.object(QStringLiteral("database"), true), QStringLiteral("database"),
                    {QStringLiteral("tables")});
    const QJsonArray tables = db.list(QStringLiteral("tables"), true);
    if (tables.isEmpty())
        fail(QStringLiteral("database.tables"), QStringLiteral("the report reads no table"));
    // Aliases gathered for the check of the source statement further down, which needs all of
    // them.
    QStringList aliases;
    for (int i = 0; i < tables.size(); ++i) {
        const QString where = QStringLiteral("database.tables[%1]").arg(i);
        const Reader r(element(tables, i, where), where,
                       {QStringLiteral("alias"), QStringLiteral("location")});
        TableDef t;
        t.alias = r.text(QStringLiteral("alias"), QString(), true);
        // Trimmed before the test for emptiness, so a location made up of spaces is refused too.
        t.location = r.text(QStringLiteral("location"), QString(), true).trimmed();
        if (!isName(t.alias))
            fail(r.path(QStringLiteral("alias")),
                 QStringLiteral("\"%1\" is no plain name").arg(t.alias));
        // Compared without case: "Item" and "ITEM" count as the same alias.
        if (aliases.contains(t.alias, Qt::CaseInsensitive))
            fail(r.path(QStringLiteral("alias")),
                 QStringLiteral("\"%1\" is used twice").arg(t.alias));
        if (t.location.isEmpty())
            fail(r.path(QStringLiteral("location")), QStringLiteral("is empty"));
        aliases << t.alias;
        def.tables << t;
    }

    // Filled in step with def.parameters; from here on it serves the source check and the
    // templates.
    Context ctx;
    const QJsonArray params = root.list(QStringLiteral("parameters"));
    for (int i = 0; i < params.size(); ++i) {
        const QString where = QStringLiteral("parameters[%1]").arg(i);
        const Reader r(element(params, i, where), where,
                       {QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("default"),
                        QStringLiteral("prompt"), QStringLiteral("format")});
        ParameterDef p;
        p.name = r.text(QStringLiteral("name"), QString(), true);
        if (!isName(p.name))
            fail(r.path(QStringLiteral("name")),
                 QStringLiteral("\"%1\" is no plain name").arg(p.name));
        // Tested before the name is added, otherwise every parameter would clash with itself.
        // Later lookups ignore case and rely on this test to have a single match.
        if (ctx.parameters.contains(p.name, Qt::CaseInsensitive))
            fail(r.path(QStringLiteral("name")),
                 QStringLiteral("\"%1\" is used twice").arg(p.name));
        // The type has to be known before the default, which is checked and converted according to
        // it. Without a "type" key the parameter is a text.
        p.type = fieldType(r, QStringLiteral("type"), FieldType::Text);
        p.defaultValue = defaultValue(r.raw(QStringLiteral("default")), p.type,
                                      r.path(QStringLiteral("default")));
        p.prompt = r.text(QStringLiteral("prompt"));
        p.format = formatOf(r, QStringLiteral("format"));
        ctx.parameters << p.name;
        def.parameters << p;
    }

    def.source = root.text(QStringLiteral("source"), QString(), true);
    try {
        // The result is dropped: the call only checks that the statement parses with these aliases
        // and parameters, and def keeps the plain text. It has to follow both lists, or names
        // declared in the file would be missing from them.
        SourceStatement::parse(def.source, aliases, ctx.parameters);
    } catch (const Error& e) {
        throw Fault{e.description()};
    }

    const QJsonArray columns = root.list(QStringLiteral("columns"), true);
    if (columns.isEmpty())
        fail(QStringLiteral("columns"), QStringLiteral("the report shows no column"));
    for (int i = 0; i < columns.size(); ++i) {
        const QString where = QStringLiteral("columns[%1]").arg(i);
        const Reader r(element(columns, i, where), where,
                       {QStringLiteral("field"), QStringLiteral("caption"), QStringLiteral("type"),
                        QStringLiteral("width"), QStringLiteral("align"), QStringLiteral("format"),
                        QStringLiteral("wrap"), QStringLiteral("barcode"),
                        QStringLiteral("barcodeHeight"), QStringLiteral("box"),
                        QStringLiteral("omitWhen")});
        ColumnDef c;
        c.field = r.text(QStringLiteral("field"), QString(), true);
        // The column is not yet in def, so a hit can only be an earlier one. Groups and sums look
        // columns up by field, which calls for one column per field.
        if (def.columnIndex(c.field) >= 0)
            fail(r.path(QStringLiteral("field")),
                 QStringLiteral("\"%1\" is shown twice").arg(c.field));
        // Only a missing key takes the field's name; an explicit empty caption stays empty.
        c.caption = r.text(QStringLiteral("caption"), c.field);
        c.type = fieldType(r, QStringLiteral("type"), FieldType::Text);
        c.width = r.number(QStringLiteral("width"), c.width, 1, 1000);
        c.align = alignment(r, QStringLiteral("align"), Align::Default);
        c.format = formatOf(r, QStringLiteral("format"));
        c.wrap = r.flag(QStringLiteral("wrap"), false);
        const QString barcode = r.text(QStringLiteral("barcode"));
        // The one kind known, compared with its case. An empty text means the same as no key: no
        // barcode is set.
        if (barcode == QLatin1String("ean13-or-code128"))
            c.barcode = BarcodeKind::Ean13OrCode128;
        else if (!barcode.isEmpty())
            fail(r.path(QStringLiteral("barcode")),
                 QStringLiteral("\"%1\" is no barcode kind (\"ean13-or-code128\")").arg(barcode));
        // Checked from 4 to 40 even for a column without a barcode, so a bad height never lies
        // unnoticed in the file.
        c.barcodeHeightMm = r.number(QStringLiteral("barcodeHeight"), c.barcodeHeightMm, 4, 40);
        c.box = r.flag(QStringLiteral("box"), false);
        c.omitWhen = r.text(QStringLiteral("omitWhen"));
        if (!c.omitWhen.isEmpty()) {
            // Looks in def.parameters and not in the Context, because the type matters here as
            // well: the parameter must exist and be boolean. The name matches in any case and is
            // kept as the file spells it.
            const auto p = std::find_if(
                def.parameters.begin(), def.parameters.end(), [&](const ParameterDef& d) {
                    return d.name.compare(c.omitWhen, Qt::CaseInsensitive) == 0;
                });
            if (p == def.parameters.end() || p->type != FieldType::Boolean)
                fail(r.path(QStringLiteral("omitWhen")),
                     QStringLiteral("\"%1\" is no boolean parameter").arg(c.omitWhen));
        }
        def.columns << c;
    }

    const QJsonArray groups = root.list(QStringLiteral("groups"));
    for (int i = 0; i < groups.size(); ++i) {
        const QString where = QStringLiteral("groups[%1]").arg(i);
        const Reader r(element(groups, i, where), where,
                       {QStringLiteral("field"), QStringLiteral("type"), QStringLiteral("by"),
                        QStringLiteral("format"), QStringLiteral("header"),
                        QStringLiteral("footer"), QStringLiteral("sum")});
        // A group may use a field that is not among the columns. What it leaves out is then
        // derived from the column if there is one, and from the kind of grouping if not.
        GroupDef g;
        g.field = r.text(QStringLiteral("field"), QString(), true);
        g.by = r.has(QStringLiteral("by"))
                   ? choose<GroupBy>(r.path(QStringLiteral("by")), r.text(QStringLiteral("by")),
                                     {{"value", GroupBy::Value},
                                      {"day", GroupBy::Day},
                                      {"month", GroupBy::Month},
                                      {"year", GroupBy::Year}})
                   : GroupBy::Value;
        const int c = def.columnIndex(g.field);
        // The type to assume when the group names none. A shown column lends its own; otherwise
        // grouping by value means text and grouping by day, month or year means a date. So "by":
        // "month" on a field without a column gives Date and passes the next test, while on a text
        // column it fails unless the group states "type": "date".
        const FieldType shown = c >= 0
                                    ? def.columns.at(c).type
                                    : (g.by == GroupBy::Value ? FieldType::Text : FieldType::Date);
        g.type = fieldType(r, QStringLiteral("type"), shown);
        if (g.by != GroupBy::Value && g.type != FieldType::Date)
            fail(r.path(QStringLiteral("by")), QStringLiteral("a date part needs a date field"));
        g.format = formatOf(r, QStringLiteral("format"));
        // The column's format is taken over only when grouping by whole values. For a day, month
        // or year group the format stays empty, since the column's format describes the full value
        // and not the part.
        if (g.format.isEmpty() && c >= 0 && g.by == GroupBy::Value)
            g.format = def.columns.at(c).format;
        // Without a "header" key the heading shows the group's value alone.
        g.header = textTemplate(r.path(QStringLiteral("header")),
                                r.text(QStringLiteral("header"), QStringLiteral("{value}")), ctx,
                                {K::Title, K::Value});
        // The count is allowed here but not in the header, which takes only the title and the
        // value.
        g.footer = textTemplate(r.path(QStringLiteral("footer")), r.text(QStringLiteral("footer")),
                                ctx, {K::Title, K::Value, K::Count});
        g.sums = sumList(r, QStringLiteral("sum"), def);
        // Runs after the sums are known: a group with sums but no footer text gets a labelled
        // footer, and a group with neither keeps an empty one.
        if (!g.sums.isEmpty() && g.footer.isEmpty())
            g.footer = TextTemplate::parse(QStringLiteral("Total {value}"), where);
        def.groups << g;
    }

    // The presence of the key is what turns the totals on. An empty object is enough and gives the
    // label "Total" without any sums.
    if (root.has(QStringLiteral("totals"))) {
        const Reader r(root.object(QStringLiteral("totals")), QStringLiteral("totals"),
                       {QStringLiteral("label"), QStringLiteral("sum")});
        def.totals.present = true;
        def.totals.label = textTemplate(r.path(QStringLiteral("label")),
                                        r.text(QStringLiteral("label"), QStringLiteral("Total")),
                                        ctx, {K::Title, K::Count});
        def.totals.sums = sumList(r, QStringLiteral("sum"), def);
    }

    const QJsonArray lines = root.list(QStringLiteral("titleBlock"));
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("titleBlock[%1]").arg(i);
        const Reader r(element(lines, i, where), where,
                       {QStringLiteral("text"), QStringLiteral("style"), QStringLiteral("align"),
                        QStringLiteral("whenNotEmpty")});
        TitleLine l;
        l.text = textTemplate(r.path(QStringLiteral("text")),
                              r.text(QStringLiteral("text"), QString(), true), ctx,
                              {K::Title, K::PrintDate});
        l.style = r.has(QStringLiteral("style"))
                      ? choose<TextStyle>(r.path(QStringLiteral("style")),
                                          r.text(QStringLiteral("style")),
                                          {{"title", TextStyle::Title},
                                           {"subtitle", TextStyle::Subtitle},
                                           {"heading", TextStyle::Heading}})
                      : TextStyle::Subtitle;
        l.align = alignment(r, QStringLiteral("align"), Align::Left);
        // Here a single name is allowed, not a list as in emptyTexts. It is replaced by the
        // report's own spelling, so "CUSTOMER" becomes "Customer" if that is how the parameter is
        // declared.
        l.whenNotEmpty = r.text(QStringLiteral("whenNotEmpty"));
        if (!l.whenNotEmpty.isEmpty()) {
            bool found = false;
            for (const QString& p : ctx.parameters) {
                if (p.compare(l.whenNotEmpty, Qt::CaseInsensitive) == 0) {
                    l.whenNotEmpty = p;
                    found = true;
                }
            }
            if (!found)
                fail(r.path(QStringLiteral("whenNotEmpty")),
                     QStringLiteral("\"%1\" names no parameter of the report").arg(l.whenNotEmpty));
        }
        def.titleBlock << l;
    }
    // The header may carry a barcode, the footer may not.
    def.pageHeader = pageBand(root, QStringLiteral("pageHeader"), ctx, true);
    def.pageFooter = pageBand(root, QStringLiteral("pageFooter"), ctx, false);
    def.printDateFormat = root.text(QStringLiteral("printDateFormat"), def.printDateFormat);
    // Tests the value in force, whether it came from the file or from the definition's default.
    if (!isKnownFormat(def.printDateFormat))
        fail(QStringLiteral("printDateFormat"),
             QStringLiteral("unknown format \"%1\"").arg(def.printDateFormat));
    // Called only when the key exists, since emptyTexts treats a missing value as a wrong type.
    // Without the key the definition's own setting stays.
    if (root.has(QStringLiteral("emptyText"))) def.emptyText = emptyTexts(root, ctx);
    return def;
}

// Line and column of a byte offset, for JSON syntax errors.
QString position(const QByteArray& bytes, int offset) {
    int line = 1, column = 1;
    for (int i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

// Gives every content fault the same number and wording, whether it comes from the JSON syntax or
// from the checks in parse.
Error invalidFile(const QString& fileName, const QString& what) {
    return reportError(
        errors::InvalidReportFile,
        QStringLiteral("The report file '%1' is not valid: %2.").arg(fileName, what));
}

} // namespace

// Works in three stages with one kind of failure: the syntax, with line and column; a root that
// must be an object and not a list; and the checks in parse, whose Fault gets the file name here.
ReportDefinition parseReportDefinition(const QByteArray& bytes, const QString& fileName) {
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError)
        throw invalidFile(
            fileName, QStringLiteral("%1 at %2").arg(pe.errorString(), position(bytes, pe.offset)));
    if (!doc.isObject())
        throw invalidFile(fileName, QStringLiteral("the file holds no report object"));
    try {
        return parse(doc.object());
    } catch (const Fault& f) {
        throw invalidFile(fileName, f.text);
    }
}

// Tells a missing file from an unreadable one, each with its own error number. isFile is false for
// a folder as well, so a path to a folder is reported as not found.
ReportDefinition readReportFile(const QString& path) {
    QFile f(path);
    if (!QFileInfo(path).isFile())
        throw reportError(errors::FileNotFound,
                          QStringLiteral("The report file '%1' was not found.").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw reportError(
            errors::FileAccess,
            QStringLiteral("The report file '%1' cannot be read: %2.").arg(path, f.errorString()));
    return parseReportDefinition(f.readAll(), path);
}

} // namespace platform::report
