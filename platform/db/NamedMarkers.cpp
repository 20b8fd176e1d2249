/*
 * Turns a statement with named markers into one with question marks in a single left-to-right
 * pass. Pieces in which a colon or question mark has another meaning are copied whole by one
 * helper; in the rest, a colon before a letter or underscore starts a marker, whose name joins the
 * list in step with its question mark.
 */
#include "platform/db/NamedMarkers.h"

#include "platform/value/Error.h"

namespace platform::db {

namespace {

bool startsName(QChar c) {
    return c.isLetter() || c == u'_';
}

bool inName(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

PositionalStatement positionalMarkers(const QString& sql) {
    PositionalStatement out;
    out.text.reserve(sql.size());
    const qsizetype n = sql.size();
    // Returns the last index copied, not the one after it, because the loop's own increment steps
    // past the piece.
    auto keep = [&](qsizetype from, qsizetype stop) {
        out.text += QStringView(sql).sliced(from, stop - from);
        return stop - 1;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') { // doubled quotes close and reopen: same result
            const qsizetype end = sql.indexOf(c, i + 1);
            i = keep(i, end < 0 ? n : end + 1);
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = keep(i, end < 0 ? n : end);
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = keep(i, end < 0 ? n : end + 2);
        } else if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            i = keep(i, i + 2); // a cast
        } else if (c == u':' && i + 1 < n && startsName(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && inName(sql.at(j)))
                ++j;
            // A repeated name is listed again: "a = :x or b = :x" gives two question marks and the
            // names x, x.
            out.names.append(sql.sliced(i + 1, j - i - 1));
            out.text += u'?';
            i = j - 1;
        } else if (c == u'?') {
            throw Error(Error::DatabaseError, QStringLiteral("Connection"),
                        QStringLiteral("A statement with named markers cannot also have \"?\" "
                                       "markers."));
        } else {
            out.text += c;
        }
    }
    return out;
}

} // namespace platform::db
