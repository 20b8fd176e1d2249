/*
 * Collects the glyphs a document uses from one font face and embeds them as a composite PDF font.
 * While pages are written, code() gives each glyph the two-byte code to put in the page and
 * records the glyph and its text under it. write() then turns these records into the font objects:
 * widths, descriptor, subset program and the map back to text. It must come after the last call of
 * code(), since a code given later would be missing from all of them.
 */
#include "platform/reportengine/PdfFont.h"

#include "platform/reportengine/FontFaces.h"
#include "platform/reportengine/PdfObjects.h"

#include <QtEndian>

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

namespace platform::report {

namespace {

// The bytes are copied, because the blob that owns them is released before returning. A table the
// face lacks comes back empty.
QByteArray table(hb_face_t* face, hb_tag_t tag) {
    hb_blob_t* blob = hb_face_reference_table(face, tag);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    QByteArray bytes(data, qsizetype(length));
    hb_blob_destroy(blob);
    return bytes;
}

// The CID of every glyph of a CID-keyed CFF font (its charset); empty for a font whose
// glyphs are named, which PDF addresses by glyph number.
std::vector<unsigned> cffCids(const QByteArray& cff, unsigned glyphs) {
    // Reading past the end gives 0, so a table cut short yields zeros rather than a read outside
    // the array.
    auto u8 = [&](qsizetype at) -> unsigned { return at < cff.size() ? uchar(cff[at]) : 0u; };
    auto u16 = [&](qsizetype at) { return u8(at) << 8 | u8(at + 1); };
    auto offset = [&](qsizetype at, unsigned size) {
        qsizetype v = 0;
        for (unsigned i = 0; i < size; ++i)
            v = v << 8 | u8(at + i);
        return v;
    };
    // An INDEX: where its first item starts and ends, and where the INDEX ends.
    auto index = [&](qsizetype at, qsizetype* first, qsizetype* firstEnd) {
        // An INDEX is a two-byte count, the size of an offset, count + 1 offsets and then the
        // data; with a count of 0 it is the count alone, and the outputs stay as they were.
        // Offsets count from the byte before the data, hence the - 1: at position 4 with one item
        // and one-byte offsets, base is 8, and the first offset, 1, leads to 9.
        const unsigned count = u16(at);
        if (count == 0) return at + 2;
        const unsigned size = u8(at + 2);
        const qsizetype base = at + 3 + qsizetype(count + 1) * size - 1;
        *first = base + offset(at + 3, size);
        *firstEnd = base + offset(at + 3 + size, size);
        return base + offset(at + 3 + qsizetype(count) * size, size);
    };
    qsizetype top = 0, topEnd = 0, unused = 0;
    // Byte 2 of the table is the header's size, which is where the name INDEX starts. The INDEX of
    // top dictionaries follows it directly.
    const qsizetype names = index(u8(2), &unused, &unused);
    index(names, &top, &topEnd);
    bool cidKeyed = false;
    qsizetype charset = 0;
    std::vector<double> operands;
    for (qsizetype at = top; at < topEnd && at < cff.size();) {
        const unsigned b = u8(at);
        if (b <= 21) {
            // In a dictionary, operands come before their operator, so they pile up until a byte
            // of 21 or less uses and clears them. 12 announces a two-byte operator, kept as 1200
            // plus the second byte: 1230 marks a CID-keyed font, and 15 gives the charset's
            // position.
            const unsigned op = b == 12 ? 1200 + u8(at + 1) : b;
            at += b == 12 ? 2 : 1;
            if (op == 1230) cidKeyed = true;
            if (op == 15 && !operands.empty()) charset = qsizetype(operands.back());
            operands.clear();
        } else if (b == 28) {
            operands.push_back(qint16(u16(at + 1)));
            at += 3;
        } else if (b == 29) {
            operands.push_back(qint32(u16(at + 1) << 16 | u16(at + 3)));
            at += 5;
        } else if (b == 30) { // a real: only skipped, no offset is one
            ++at;
            while (at < topEnd && (u8(at) & 0x0F) != 0x0F && (u8(at) & 0xF0) != 0xF0)
                ++at;
            ++at;
            operands.push_back(0);
        } else if (b >= 32 && b <= 246) {
            operands.push_back(int(b) - 139);
            ++at;
        } else if (b >= 247 && b <= 250) {
            // Two-byte numbers go on where the one-byte range ends at 107: the bytes 247 and 0
            // make 108, and 248 and 5 make 256 + 5 + 108 = 369. The next range mirrors this for
            // negative numbers, from -108 down.
            operands.push_back((int(b) - 247) * 256 + int(u8(at + 1)) + 108);
            at += 2;
        } else if (b >= 251 && b <= 254) {
            operands.push_back(-(int(b) - 251) * 256 - int(u8(at + 1)) - 108);
            at += 2;
        } else {
            ++at;
        }
    }
    // Charset values 0 to 2 name predefined charsets and are not positions in the table.
    if (!cidKeyed || charset <= 2) return {};
    // Glyph 0 has no entry in the charset and keeps CID 0, so reading starts at glyph 1.
    std::vector<unsigned> cids(glyphs, 0);
    const unsigned format = u8(charset);
    qsizetype at = charset + 1;
    for (unsigned gid = 1; gid < glyphs && at < cff.size();) {
        if (format == 0) {
            cids[gid++] = u16(at);
            at += 2;
            continue;
        }
        // Formats other than 0 store runs: a first CID and how many follow it. First 100 with 2
        // left gives 100, 101 and 102 to the next three glyphs. The count takes one byte in format
        // 1 and two otherwise.
        const unsigned first = u16(at);
        const unsigned left = format == 1 ? u8(at + 2) : u16(at + 2);
        at += format == 1 ? 3 : 4;
        for (unsigned k = 0; k <= left && gid < glyphs; ++k)
            cids[gid++] = first + k;
    }
    return cids;
}

// The subset's six letters, different for each font of a document.
QByteArray subsetTag(int number, const std::map<unsigned, unsigned>& glyphs) {
    // An FNV-style hash of the font's number and its codes and glyphs, written as six base-26
    // letters. The map is ordered, so the same number and glyphs give the same tag on every run.
    quint32 h = 2166136261u ^ quint32(number);
    for (const auto& [code, glyph] : glyphs)
        h = (h ^ glyph ^ code << 16) * 16777619u;
    QByteArray tag;
    for (int i = 0; i < 6; ++i, h /= 26)
        tag += char('A' + h % 26);
    return tag;
}

} // namespace

PdfFont::PdfFont(const FontFace& face, int number) : m_face(face), m_number(number) {
    // m_cids stays empty for a TrueType face and for a CFF font with named glyphs; code() then
    // uses the glyph number, and write() tells the two CFF kinds apart by it.
    if (face.cff)
        m_cids = cffCids(table(face.face, HB_TAG('C', 'F', 'F', ' ')),
                         hb_face_get_glyph_count(face.face));
}

unsigned PdfFont::code(unsigned glyph, const QString& text, bool* exact) {
    if (m_face.cff) {
        // For CFF the code is the CID itself, so a glyph has one code and can carry one text: the
        // first given. A different text later clears *exact; nothing here sets it to true, so the
        // caller must do so beforehand.
        const unsigned c = glyph < m_cids.size() ? m_cids[glyph] : glyph;
        m_glyphs.emplace(c, glyph);
        const auto [it, added] = m_text.emplace(c, text);
        if (!added && it->second != text) *exact = false;
        return c;
    }
    const auto it = m_codes.find({glyph, text});
    if (it != m_codes.end()) return it->second;
    // Otherwise each pair of glyph and text gets its own code, so one glyph can stand for two
    // texts. New codes are one more than the number in use, starting at 1; code 0 is kept for
    // glyph 0 without text.
    const unsigned c = glyph == 0 && text.isEmpty() ? 0 : unsigned(m_glyphs.size()) + 1;
    m_codes.emplace(std::pair{glyph, text}, c);
    m_glyphs.emplace(c, glyph);
    m_text.emplace(c, text); // an empty text: the glyph reads as nothing
    return c;
}

double PdfFont::width(unsigned glyph) const {
    // PDF measures widths in thousandths of the em: an advance of 1024 at 2048 units per em is
    // 500.
    return m_face.advance(glyph) * 1000.0 / m_face.unitsPerEm;
}

int PdfFont::write(PdfObjects& out) const {
    // Numbers are reserved up front because the objects refer to one another before they are
    // written. A CFF font needs no map from CID to glyph, so its number stays 0.
    const int type0 = out.reserve(), cid = out.reserve(), descriptor = out.reserve(),
              program = out.reserve(), unicode = out.reserve(),
              cidToGid = m_face.cff ? 0 : out.reserve();
    const QByteArray name = subsetTag(m_number, m_glyphs) + '+' + m_face.postScriptName;
    out.object(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                          " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(cid) +
                          " 0 R] /ToUnicode " + QByteArray::number(unicode) + " 0 R >>");

    QByteArray widths = "[";
    std::map<unsigned, double> byCode;
    for (const auto& [code, glyph] : m_glyphs)
        byCode.emplace(code, width(glyph));
    for (auto it = byCode.begin(); it != byCode.end(); ++it) {
        // Widths are grouped in runs of consecutive codes, each opened by its first code. Codes 1,
        // 2 and 5 make two runs: one from 1 with two widths and one from 5 with a single width.
        if (it == byCode.begin() || std::prev(it)->first + 1 != it->first)
            widths += (it == byCode.begin() ? "" : "] ") + QByteArray::number(it->first) + " [";
        pdfNumber(widths, it->second);
    }
    widths += byCode.empty() ? "]" : "] ]";
    out.object(
        cid,
        "<< /Type /Font /Subtype /" + QByteArray(m_face.cff ? "CIDFontType0" : "CIDFontType2") +
            " /BaseFont /" + name +
            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
            " /FontDescriptor " +
            QByteArray::number(descriptor) + " 0 R" +
            (m_face.cff ? QByteArray() : " /CIDToGIDMap " + QByteArray::number(cidToGid) + " 0 R") +
            " /DW 1000 /W " + widths + " >>");

    const QByteArray head = table(m_face.face, HB_TAG('h', 'e', 'a', 'd'));
    // Reads a signed 16-bit value of the head table, 0 if the table is too short. Offsets 36 to 42
    // hold the font's bounding box: left, bottom, right and top.
    auto s16 = [&](int at) {
        return head.size() > at + 1 ? qFromBigEndian<qint16>(head.constData() + at) : 0;
    };
    auto em = [&](double v) { return QByteArray::number(qRound(v * 1000 / m_face.unitsPerEm)); };
    auto metric = [&](hb_ot_metrics_tag_t tag) {
        hb_position_t v = 0;
        hb_ot_metrics_get_position(m_face.font, tag, &v);
        return em(v);
    };
    const bool cidKeyed = !m_cids.empty();
    out.object(descriptor, "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [" +
                               em(s16(36)) + ' ' + em(s16(38)) + ' ' + em(s16(40)) + ' ' +
                               em(s16(42)) + "] /ItalicAngle 0 /Ascent " +
                               metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER) + " /Descent " +
                               metric(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER) + " /CapHeight " +
                               metric(HB_OT_METRICS_TAG_CAP_HEIGHT) + " /StemV 80 " +
                               (m_face.cff ? "/FontFile3 " : "/FontFile2 ") +
                               QByteArray::number(program) + " 0 R >>");

    // Glyph numbers stay as they were, so that the pages written before need no change.
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    // Glyph 0 is what a viewer shows for a code without a glyph, so it stays in the subset even
    // when no page uses it.
    hb_set_add(glyphs, 0);
    for (const auto& [code, glyph] : m_glyphs)
        hb_set_add(glyphs, glyph);
    // Layout tables such as GSUB and GPOS serve the shaping of text, which is over by now: the
    // pages address glyphs by code.
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "vhea", "vmtx",
                            "VORG", "DSIG", "hdmx", "LTSH", "VDMX", "gasp", "post"})
        hb_set_add(dropped, hb_tag_from_string(tag, 4));
    // A CID-keyed CFF font keeps its CIDs however its glyphs are renumbered; without its
    // subroutines a few glyphs of a large font take little room.
    hb_subset_input_set_flags(input,
                              cidKeyed ? HB_SUBSET_FLAGS_DESUBROUTINIZE | HB_SUBSET_FLAGS_NO_HINTING
                                       : HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    hb_face_t* subset = hb_subset_or_fail(m_face.face, input);
    hb_subset_input_destroy(input);
    QByteArray bytes;
    if (subset) {
        // The font program's form must agree with the subtype declared below: CIDFontType0C is the
        // bare CFF table, while OpenType and TrueType programs are whole font files.
        if (cidKeyed) {
            bytes = table(subset, HB_TAG('C', 'F', 'F', ' '));
        } else {
            hb_blob_t* blob = hb_face_reference_blob(subset);
            unsigned length = 0;
            const char* data = hb_blob_get_data(blob, &length);
            bytes = QByteArray(data, qsizetype(length));
            hb_blob_destroy(blob);
        }
        hb_face_destroy(subset);
    }
    const QByteArray kind = !m_face.cff ? " /Length1 " + QByteArray::number(bytes.size())
                            : cidKeyed  ? QByteArray(" /Subtype /CIDFontType0C")
                                        : QByteArray(" /Subtype /OpenType");
    out.stream(program, kind, bytes);

    // This map from codes to text is what lets a viewer search and copy; it plays no part in how
    // the page looks.
    QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    std::vector<std::pair<unsigned, QString>> entries(m_text.begin(), m_text.end());
    // A bfchar block may hold at most 100 entries, so 250 codes are written as blocks of 100, 100
    // and 50.
    for (size_t i = 0; i < entries.size(); i += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        cmap += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
        for (size_t j = i; j < i + n; ++j) {
            cmap += '<';
            pdfHex4(cmap, entries[j].first);
            cmap += "> <";
            // The text is written as UTF-16 units, so a character outside the basic plane becomes
            // two groups of four digits.
            for (QChar c : entries[j].second)
                pdfHex4(cmap, c.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    out.stream(unicode, QByteArray(), cmap);
    if (cidToGid) {
        // Two bytes for each code up to the highest one, high byte first: with 3 as the highest
        // code the map has 8 bytes, and glyph 300 at code 2 puts 1 and 44 in bytes 4 and 5. Codes
        // not in use stay at glyph 0.
        QByteArray map(2 * qsizetype(m_glyphs.empty() ? 1 : m_glyphs.rbegin()->first + 1), '\0');
        for (const auto& [code, glyph] : m_glyphs) {
            map[2 * code] = char(glyph >> 8);
            map[2 * code + 1] = char(glyph & 0xFF);
        }
        out.stream(cidToGid, QByteArray(), map);
    }
    return type0;
}

} // namespace platform::report
