/*
 * Finds font faces for characters by joining fontconfig's sorted font list with HarfBuzz's view of
 * each font file. fontFallback keeps one list per family and weight; faceFor searches it and opens
 * candidates through openFace, which shares faces among the lists. Faces and lists stay for the
 * life of the process, so the pointers handed out remain valid. Separate mutexes guard the list
 * map, each list's lazy state and the face map.
 */
#include "platform/reportengine/FontFaces.h"

#include <QMutexLocker>

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <map>
#include <memory>

namespace platform::report {

namespace {

// HarfBuzz answers a missing table with an empty blob, so the length tells whether it is there.
// The reference has to be given back in either case.
bool hasTable(hb_face_t* face, hb_tag_t tag) {
    hb_blob_t* blob = hb_face_reference_table(face, tag);
    const bool present = hb_blob_get_length(blob) > 0;
    hb_blob_destroy(blob);
    return present;
}

// A name PDF takes as it is: letters, digits and a few signs.
QByteArray plainName(const QByteArray& name) {
    QByteArray out;
    for (char c : name)
        if (std::isalnum(uchar(c)) || c == '-' || c == '_') out += c;
    return out.isEmpty() ? QByteArray("Font") : out;
}

// Faces by file and index, shared by every fallback list; never freed.
const FontFace* openFace(const QString& file, int index) {
    static QMutex lock;
    static std::map<std::pair<QString, int>, std::unique_ptr<FontFace>> faces;
    QMutexLocker locked(&lock);
    auto& slot = faces[{file, index}];
    // A slot without a face marks an earlier failure, so an unusable file is not read again.
    if (slot) return slot->face ? slot.get() : nullptr;
    slot = std::make_unique<FontFace>();
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.toLocal8Bit().constData());
    if (!blob) return nullptr;
    hb_face_t* face = hb_face_create(blob, unsigned(index));
    // The face holds its own reference to the blob, so this one can go.
    hb_blob_destroy(blob);
    // Only outlines embed in a PDF: colour bitmaps and variable outlines do not.
    const bool glyf = hasTable(face, HB_TAG('g', 'l', 'y', 'f'));
    const bool cff = hasTable(face, HB_TAG('C', 'F', 'F', ' '));
    if (!glyf && !cff) {
        hb_face_destroy(face);
        return nullptr;
    }
    FontFace& f = *slot;
    f.file = file;
    f.index = index;
    f.face = face;
    f.font = hb_font_create(face);
    f.unitsPerEm = hb_face_get_upem(face);
    // With the scale equal to the units per em, advances and outlines come out in font units.
    hb_font_set_scale(f.font, int(f.unitsPerEm), int(f.unitsPerEm));
    // Immutable, because threads share the font without a lock.
    hb_font_make_immutable(f.font);
    // A font with both tables counts as glyf.
    f.cff = !glyf;
    char name[128];
    // Goes in as the buffer's size and comes back as the length written; a longer name is cut to
    // fit.
    unsigned size = sizeof name;
    hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name);
    f.postScriptName = plainName(QByteArray(name, int(size)));
    return &f;
}

} // namespace

bool FontFace::hasGlyph(char32_t c) const {
    return glyphFor(c) != 0;
}

unsigned FontFace::glyphFor(char32_t c) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font, c, &glyph) ? glyph : 0;
}

double FontFace::advance(unsigned glyph) const {
    return hb_font_get_glyph_h_advance(font, glyph);
}

FontFallback::FontFallback(const QString& family, bool bold) {
    FcInit();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    // A second, weaker family, so that an unknown name still leads to a sans-serif face.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcTrue trims fonts that add no characters to those sorted before them.
    FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            int index = 0;
            FcCharSet* charset = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch)
                continue;
            Candidate c;
            c.file = QString::fromUtf8(reinterpret_cast<const char*>(file));
            c.index = index;
            // Takes a reference of its own, which outlives the set destroyed below; the destructor
            // releases it.
            c.charset = FcCharSetCopy(charset);
            m_candidates.append(c);
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    // The first candidate that opens becomes the primary face; it stays null when none does.
    for (const Candidate& c : m_candidates)
        if ((m_primary = open(c))) break;
}

FontFallback::~FontFallback() {
    for (Candidate& c : m_candidates)
        FcCharSetDestroy(c.charset);
}

// Changes the candidate's mutable fields, so the caller must hold m_lock, except in the
// constructor, where no other thread has the object yet.
const FontFace* FontFallback::open(const Candidate& c) const {
    if (c.unusable) return nullptr;
    if (!c.face) c.face = openFace(c.file, c.index);
    if (!c.face) c.unusable = true;
    return c.face;
}

const FontFace* FontFallback::faceFor(char32_t c) const {
    QMutexLocker locked(&m_lock);
    if (const auto it = m_byChar.constFind(c); it != m_byChar.cend()) return *it;
    const FontFace* found = nullptr;
    if (m_primary && m_primary->hasGlyph(c)) found = m_primary;
    for (qsizetype i = 0; !found && i < m_candidates.size(); ++i) {
        const Candidate& candidate = m_candidates.at(i);
        // The character set is checked first, so a font file is opened only if fontconfig lists
        // the character for it.
        if (!FcCharSetHasChar(candidate.charset, c)) continue;
        if (const FontFace* face = open(candidate); face && face->hasGlyph(c)) found = face;
    }
    if (!found) found = m_primary;
    // Fallbacks to the primary face are remembered too, null included, which spares a repeated
    // search.
    m_byChar.insert(c, found);
    return found;
}

const FontFallback& fontFallback(const QString& family, bool bold) {
    static QMutex lock;
    static std::map<std::pair<QString, bool>, std::unique_ptr<FontFallback>> lists;
    // Held while a list is built, so two threads never build the same one.
    QMutexLocker locked(&lock);
    auto& slot = lists[{family, bold}];
    if (!slot) slot = std::make_unique<FontFallback>(family, bold);
    return *slot;
}

} // namespace platform::report
