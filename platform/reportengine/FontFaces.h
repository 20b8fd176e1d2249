#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

struct _FcCharSet;
struct hb_face_t;
struct hb_font_t;

namespace platform::report {

// One font program on disk (a file, or one face of a collection), opened once for the
// process and never closed: every rendering shares it. Safe to use from any thread.
struct FontFace {
    QString file;
    int index = 0;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr; // scaled to font units
    unsigned unitsPerEm = 1000;
    QByteArray postScriptName;
    bool cff = false; // outlines in a CFF table rather than glyf

    bool hasGlyph(char32_t c) const;
    unsigned glyphFor(char32_t c) const;  // 0 when the font has none
    double advance(unsigned glyph) const; // in font units
};

// The faces that show one family at one weight: the family's own face first, then the
// ones fontconfig sorts behind it for characters the first lacks, so that every script
// of a text finds a face when one is installed.
class FontFallback {
public:
    FontFallback(const QString& family, bool bold);
    ~FontFallback();
    FontFallback(const FontFallback&) = delete;
    FontFallback& operator=(const FontFallback&) = delete;

    const FontFace* primary() const { return m_primary; }
    // The first face that has the character; the primary one when none has it.
    const FontFace* faceFor(char32_t c) const;

private:
    struct Candidate {
        QString file;
        int index = 0;
        _FcCharSet* charset = nullptr;
        mutable const FontFace* face = nullptr; // opened when first needed
        mutable bool unusable = false;
    };
    const FontFace* open(const Candidate& c) const;

    QList<Candidate> m_candidates;
    const FontFace* m_primary = nullptr;
    mutable QMutex m_lock;
    mutable QHash<char32_t, const FontFace*> m_byChar;
};

// The process's fallback list for a family and weight, made on first use.
const FontFallback& fontFallback(const QString& family, bool bold);

} // namespace platform::report
