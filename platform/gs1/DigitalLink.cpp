/*
 * Turns a web address into the list of identifiers and values it names, leaving the checking of
 * the values to the caller. digitalLinkFields cuts off the fragment, separates query from path,
 * and skips path parts until one is a primary key. From there it reads the path in pairs, then
 * adds the query pairs it knows. Keys go through aiOf, so short names and digits are treated alike
 * from then on.
 */
#include "platform/gs1/DigitalLink.h"

#include "platform/gs1/ApplicationIdentifiers.h"

#include <QUrl>

namespace platform::gs1 {

namespace {

// The keys a Digital Link path may start with, among the identifiers the reader knows.
constexpr QStringView kPrimaryKeys[] = {u"01", u"00", u"414", u"253"};

struct ShortName {
    QStringView name;
    QStringView ai;
};
constexpr ShortName kShortNames[] = {
    {u"gtin", u"01"}, {u"cpv", u"22"}, {u"lot", u"10"}, {u"ser", u"21"}, {u"exp", u"17"},
};

// A key that is no short name comes back unchanged, known or not, so the result still has to pass
// isPrimaryKey or identifierOf.
QString aiOf(QStringView key) {
    for (const ShortName& s : kShortNames)
        if (key.compare(s.name, Qt::CaseInsensitive) == 0) return s.ai.toString();
    return key.toString();
}

bool isPrimaryKey(const QString& ai) {
    for (QStringView k : kPrimaryKeys)
        if (ai == k) return true;
    return false;
}

// Runs only after the address has been split, so an encoded delimiter stays part of the value:
// /10/A%2FB gives the batch A/B. A plus sign is kept as it is.
QString decoded(QStringView s) {
    return QUrl::fromPercentEncoding(s.toUtf8());
}

QString shown(QStringView s) {
    return s.size() > 20 ? s.left(20).toString() + QStringLiteral("...") : s.toString();
}

// For example, 4006381333931 under 01 becomes 04006381333931. Other lengths pass unpadded, and the
// length check in the reader then refuses them.
Field field(const QString& ai, QStringView data) {
    QString value = decoded(data);
    // The path may carry a GTIN in its shorter forms; the element string's is 14 digits.
    if (ai == u"01" && (value.size() == 8 || value.size() == 12 || value.size() == 13))
        value = value.rightJustified(14, u'0');
    return {ai, value};
}

} // namespace

bool isWebAddress(QStringView text) {
    return text.startsWith(u"https://", Qt::CaseInsensitive) ||
           text.startsWith(u"http://", Qt::CaseInsensitive);
}

std::optional<std::vector<Field>> digitalLinkFields(QStringView uri, QString* problem) {
    problem->clear();
    // Relies on the text having passed isWebAddress, so that "//" is present.
    QStringView rest = uri.mid(uri.indexOf(u"//") + 2);
    // The fragment goes first because it ends the address and may itself hold a question mark.
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) rest = rest.left(hash);
    QStringView query;
    if (const qsizetype mark = rest.indexOf(u'?'); mark >= 0) {
        query = rest.mid(mark + 1);
        rest = rest.left(mark);
    }
    // The host is dropped so that it can't be taken for a key. Skipping empty parts keeps a
    // doubled or trailing slash from shifting the pairs.
    const qsizetype slash = rest.indexOf(u'/');
    const QList<QStringView> path =
        slash < 0 ? QList<QStringView>() : rest.mid(slash + 1).split(u'/', Qt::SkipEmptyParts);

    qsizetype key = 0;
    while (key < path.size() && !isPrimaryKey(aiOf(path[key])))
        ++key;
    if (key == path.size()) {
        *problem = QStringLiteral("the web address holds no GS1 key (such as /01/ and a GTIN)");
        return std::nullopt;
    }
    std::vector<Field> fields;
    // Every part from the key on must belong to a pair: 01/09506000134352/10/ABC1 gives two
    // fields, and an odd part at the end is an error.
    for (qsizetype i = key; i < path.size(); i += 2) {
        const QString ai = aiOf(path[i]);
        if (!identifierOf(ai)) {
            *problem = QStringLiteral("the web address's path holds \"%1\", which is no known "
                                      "application identifier")
                           .arg(shown(path[i]));
            return std::nullopt;
        }
        if (i + 1 == path.size()) {
            *problem =
                QStringLiteral("the web address's path ends at (%1), without its data").arg(ai);
            return std::nullopt;
        }
        fields.push_back(field(ai, path[i + 1]));
    }
    for (QStringView pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        // Skips words without "=" and pairs without a name. An unknown name is passed over here,
        // whereas in the path it fails the whole address.
        if (eq <= 0) continue;
        const QString ai = aiOf(pair.left(eq));
        if (identifierOf(ai)) fields.push_back(field(ai, pair.mid(eq + 1)));
    }
    return fields;
}

} // namespace platform::gs1
