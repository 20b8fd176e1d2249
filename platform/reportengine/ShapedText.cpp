/*
 * Turns one line of text into runs of positioned glyphs with HarfBuzz. The text gets a direction
 * level per UTF-16 unit, is cut into items of one face, script and level, and the items are put in
 * page order and shaped one after the other along a common pen. Ranges and clusters remain UTF-16
 * indices into the original line throughout, whatever the order on the page. The only thing kept
 * between calls is a buffer per thread.
 */
#include "platform/reportengine/ShapedText.h"

#include "platform/reportengine/FontFaces.h"

#include <hb.h>

#include <algorithm>

namespace platform::report {

namespace {

// Sets the length to 2 for a surrogate pair and else to 1, so that loops stepping by it advance
// even over an unpaired surrogate, which comes back as its own value.
char32_t codePointAt(const QString& text, int i, int* length) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    *length = 1;
    return c.unicode();
}

// Resolved directions of the bidirectional rules that product names and notes need, in a
// left-to-right paragraph: letters of right-to-left scripts at level 1, numbers among
// them at level 2, neutrals between two right-to-left stretches with them, the rest 0.
std::vector<unsigned char> bidiLevels(const QString& text) {
    enum Kind : unsigned char { Left, Right, Number, Neutral };
    const int n = int(text.size());
    std::vector<unsigned char> kind(n, Neutral);
    bool anyRight = false;
    // Starting from Left makes digits ahead of any letter part of the left-to-right text.
    Kind lastStrong = Left, previous = Neutral;
    for (int i = 0; i < n;) {
        int length = 1;
        const char32_t c = codePointAt(text, i, &length);
        Kind k = Neutral;
        switch (QChar::direction(c)) {
        case QChar::DirL:
            k = lastStrong = Left;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            k = lastStrong = Right;
            anyRight = true;
            break;
        case QChar::DirEN:
            k = lastStrong == Right ? Number : Left; // European digits after letters: theirs
            break;
        case QChar::DirAN:
            k = Number;
            break;
        case QChar::DirNSM:
            // A mark takes the kind of the character before it, so it cannot be cut off from its
            // base by a change of level.
            k = previous;
            break;
        default:
            break;
        }
        // Both halves of a surrogate pair get the same kind, as levels are kept per UTF-16 unit.
        for (int j = 0; j < length; ++j)
            kind[i + j] = k;
        previous = k;
        i += length;
    }
    std::vector<unsigned char> level(n, 0);
    // With no right-to-left letter the whole line stays at level 0, including digits classed as
    // Number.
    if (!anyRight) return level;
    for (int i = 0; i < n; ++i) {
        if (kind[i] == Right) level[i] = 1;
        if (kind[i] == Number) level[i] = 2;
        if (kind[i] != Neutral) continue;
        int before = i - 1, after = i + 1;
        while (before >= 0 && kind[before] == Neutral)
            --before;
        while (after < n && kind[after] == Neutral)
            ++after;
        // Numbers count as right-to-left neighbours here. Two right-to-left letters, a space and
        // two digits get levels 1 1 1 2 2, while a neutral at either end of the line has no
        // neighbour on one side and stays at 0.
        const bool rightBefore = before >= 0 && kind[before] != Left;
        const bool rightAfter = after < n && kind[after] != Left;
        if (rightBefore && rightAfter) level[i] = 1;
    }
    return level;
}

// Tells which code points continue the character before them; in a different face they could not
// be shaped together with it.
bool staysWithBase(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        break;
    }
    return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1F3FB && c <= 0x1F3FF);
}

// Concerns the choice of face only, not direction. The range test relies on Qt listing the
// punctuation categories next to each other.
bool isNeutral(char32_t c) {
    const QChar::Category k = QChar::category(c);
    return QChar::isSpace(c) ||
           (k >= QChar::Punctuation_Connector && k <= QChar::Punctuation_Other);
}

bool isCommon(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// A stretch from start up to but not including end. Without a face it still becomes a run, but one
// with no glyphs.
struct Item {
    int start = 0;
    int end = 0;
    const FontFace* face = nullptr;
    hb_script_t script = HB_SCRIPT_COMMON;
    unsigned char level = 0;
};

std::vector<Item> itemize(const FontFallback& fonts, const QString& text,
                          const std::vector<unsigned char>& level) {
    std::vector<Item> items;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    for (int i = 0; i < text.size();) {
        int length = 1;
        const char32_t c = codePointAt(text, i, &length);
        const FontFace* previous = items.empty() ? nullptr : items.back().face;
        const bool joins = staysWithBase(c);
        // Marks and joiners stay in their base's face; spaces and punctuation too, where it
        // has them, so that a name in one script stays one run.
        const FontFace* face = previous && (joins || (isNeutral(c) && previous->hasGlyph(c)))
                                   ? previous
                                   : fonts.faceFor(c);
        const hb_script_t script = hb_unicode_script(unicode, c);
        const bool sameScript = items.empty() || isCommon(script) ||
                                isCommon(items.back().script) || items.back().script == script;
        // A change of face or level starts a new item; a change of script does so only if both
        // scripts are specific.
        if (items.empty() || items.back().face != face || items.back().level != level[i] ||
            !sameScript) {
            items.push_back(Item{i, i, face, script, level[i]});
        } else if (isCommon(items.back().script)) {
            // An item opened by a bracket or space takes the first specific script that follows:
            // in "(abc" the bracket is shaped as Latin if the face is the same.
            items.back().script = script;
        }
        i += length;
        items.back().end = i;
    }
    return items;
}

// The items' order on the page: from the highest level down to the lowest odd one, every
// stretch at that level or above is reversed.
std::vector<int> visualOrder(const std::vector<Item>& items) {
    std::vector<int> order(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        order[i] = int(i);
    int highest = 0, lowestOdd = 255;
    for (const Item& item : items) {
        highest = std::max<int>(highest, item.level);
        // If no level is odd, the bound stays at 255, the loop below does not run and the items
        // keep their text order.
        if (item.level & 1) lowestOdd = std::min<int>(lowestOdd, item.level);
    }
    // For levels 0 1 2 1, the pass at 2 reverses a single item and the pass at 1 reverses the last
    // three, giving the order 0 3 2 1.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < order.size();) {
            if (items[order[i]].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < order.size() && items[order[end]].level >= level)
                ++end;
            std::reverse(order.begin() + long(i), order.begin() + long(end));
            i = end;
        }
    }
    return order;
}

} // namespace

ShapedLine shapeText(const FontFallback& fonts, double size, const QString& text) {
    ShapedLine out;
    out.text = text;
    if (text.isEmpty()) return out;
    const std::vector<unsigned char> level = bidiLevels(text);
    const std::vector<Item> items = itemize(fonts, text, level);
    // Created once per thread and reused, so it must be cleared before each item.
    thread_local hb_buffer_t* buffer = hb_buffer_create();
    double pen = 0;
    for (int index : visualOrder(items)) {
        const Item& item = items[size_t(index)];
        ShapedRun run;
        run.face = item.face;
        run.size = size;
        run.rightToLeft = item.level & 1;
        run.start = item.start;
        run.end = item.end;
        if (item.face) {
            hb_buffer_clear_contents(buffer);
            // The whole line is passed with the item's range, so that HarfBuzz sees the letters
            // around it for joining and reports clusters as indices into the line.
            hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()),
                                int(text.size()), unsigned(item.start), item.end - item.start);
            hb_buffer_set_direction(buffer, run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            if (!isCommon(item.script)) hb_buffer_set_script(buffer, item.script);
            // Fills in only what is still unset, so the direction and any specific script have to
            // be set before it.
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(item.face->font, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            // Converts font units to the unit of size: at size 10 with 1000 units per em, an
            // advance of 600 becomes 6.
            const double scale = size / item.face->unitsPerEm;
            run.glyphs.reserve(count);
            for (unsigned g = 0; g < count; ++g) {
                ShapedGlyph glyph;
                glyph.id = info[g].codepoint;
                glyph.cluster = int(info[g].cluster);
                // HarfBuzz returns right-to-left glyphs in left-to-right page order, so the pen
                // only moves forward. Offsets shift the single glyph and leave the pen alone, and
                // x counts from the start of the line, not of the run.
                glyph.x = pen + pos[g].x_offset * scale;
                glyph.y = pos[g].y_offset * scale;
                glyph.advance = pos[g].x_advance * scale;
                pen += glyph.advance;
                run.glyphs.push_back(glyph);
            }
        }
        out.runs.push_back(std::move(run));
    }
    out.width = pen;
    return out;
}

} // namespace platform::report
