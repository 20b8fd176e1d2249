#include "platform/db/SqliteFunctions.h"

#include "platform/value/Error.h"

#include <QChar>
#include <QString>
#include <sqlite3.h>

namespace platform::db {

namespace {

// One code point from UTF-8 at i, moving i past it. A byte that starts no valid
// sequence becomes a lone surrogate of its own, which folds to nothing else, so a
// damaged text still compares byte by byte.
char32_t next(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + size_t(extra) >= s.size()) {
        ++i;
        return 0xDC00 + b;
    }
    char32_t c = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto cont = static_cast<unsigned char>(s[i + k]);
        if ((cont & 0xC0) != 0x80) {
            ++i;
            return 0xDC00 + b;
        }
        c = (c << 6) | (cont & 0x3F);
    }
    i += size_t(extra) + 1;
    return c;
}

char32_t fold(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return c <= QChar::LastValidCodePoint ? QChar::toCaseFolded(c) : c;
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return; // null, as the engine's own
    auto text = [&](int i) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        return std::string_view(p ? p : "", size_t(sqlite3_value_bytes(argv[i])));
    };
    char32_t escape = 0;
    if (argc == 3) {
        const std::string_view e = text(2);
        size_t i = 0;
        if (!e.empty()) escape = next(e, i);
        if (e.empty() || i != e.size()) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    sqlite3_result_int(context, likeMatches(text(0), text(1), escape) ? 1 : 0);
}

} // namespace

bool likeMatches(std::string_view pattern, std::string_view text, char32_t escape) {
    constexpr size_t None = std::string_view::npos;
    size_t p = 0, t = 0;
    // Where the last % stood, and the text position it has taken up to; a mismatch
    // lets that % take one more character. One % to go back to is enough because _
    // and literals take exactly one character each.
    size_t starP = None, starT = 0;
    // The ASCII letter or sign that must follow that %, if one must: the text is skipped
    // to where it may stand instead of trying every position (0: none).
    char anchor = 0;
    auto skipToAnchor = [&](size_t from) {
        if (!anchor) return from;
        for (; from < text.size(); ++from) {
            const auto b = static_cast<unsigned char>(text[from]);
            // A letter beyond ASCII may fold to the anchor (the Kelvin sign to k): the
            // full comparison decides there.
            if (b >= 0xC0 || (b < 0x80 && char(fold(b)) == anchor)) return from;
        }
        return None;
    };
    while (t < text.size()) {
        if (p < pattern.size()) {
            size_t q = p;
            char32_t pc = next(pattern, q);
            bool literal = false;
            if (escape && pc == escape) {
                if (q == pattern.size()) return false; // nothing left to escape
                pc = next(pattern, q);
                literal = true;
            }
            if (!literal && pc == U'%') {
                while (q < pattern.size() && pattern[q] == '%' && escape != U'%')
                    ++q;
                if (q == pattern.size()) return true; // the rest of the text is taken
                starP = q;
                size_t r = q;
                const char32_t following = q < pattern.size() ? next(pattern, r) : 0;
                const bool plain = following != U'%' && following != U'_' && following != escape;
                anchor = following > 0 && following < 0x80 && plain ? char(fold(following)) : 0;
                starT = skipToAnchor(t);
                if (starT == None) return false;
                t = starT;
                p = q;
                continue;
            }
            size_t u = t;
            const char32_t tc = next(text, u);
            if ((!literal && pc == U'_') || fold(pc) == fold(tc)) {
                p = q;
                t = u;
                continue;
            }
        }
        if (starP == None) return false;
        next(text, starT);
        starT = skipToAnchor(starT);
        if (starT == None) return false;
        t = starT;
        p = starP;
    }
    // The text is used up: what is left of the pattern may only be %.
    while (p < pattern.size()) {
        size_t q = p;
        const char32_t c = next(pattern, q);
        if (c != U'%' || c == escape) return false;
        p = q;
    }
    return true;
}

void registerSqliteFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (int argc : {2, 3})
        if (sqlite3_create_function_v2(db, "like", argc, flags, nullptr, likeFunction, nullptr,
                                       nullptr, nullptr) != SQLITE_OK)
            throw Error(Error::DatabaseError, QStringLiteral("SQLite"),
                        QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace platform::db
