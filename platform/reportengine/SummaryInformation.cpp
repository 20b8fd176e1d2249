/*
 * Builds the stream from the inside out: first the typed values, then a section with an index of
 * ids and offsets before those values, then the header in front of the section. Sizes and offsets
 * are computed from the finished values, so a value must not change once it is in the list.
 */
#include "platform/reportengine/SummaryInformation.h"

#include "platform/reportengine/ByteWriter.h"

#include <QList>
#include <utility>

namespace platform::report {

namespace {

constexpr uint32_t VtI2 = 2;
constexpr uint32_t VtLpstr = 30;

QByteArray codePage1252(const QString& s) {
    QByteArray out;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        // Latin-1 matches 1252 except in 0x80-0x9F, which 1252 uses for other letters.
        out.append(u < 0x80 || (u >= 0xA0 && u <= 0xFF) ? char(u) : '?');
    }
    return out;
}

} // namespace

QByteArray summaryInformationStream(const QString& title, const QString& author,
                                    const QString& comments, const QString& application) {
    QList<std::pair<uint32_t, QByteArray>> props; // id, typed value
    {
        QByteArray v;
        ByteWriter w(v);
        w.u32(VtI2);
        w.u16(1252);
        w.u16(0);
        props.append({1, v}); // code page
    }
    const std::pair<uint32_t, QString> texts[] = {
        {2, title}, {4, author}, {6, comments}, {18, application}};
    for (const auto& [id, text] : texts) {
        // An empty text gets no property at all, so the property count varies from one to five.
        if (text.isEmpty()) continue;
        QByteArray v;
        ByteWriter w(v);
        QByteArray bytes = codePage1252(text);
        bytes.append('\0');
        w.u32(VtLpstr);
        w.u32(uint32_t(bytes.size()));
        w.bytes(bytes);
        // Values are padded to four bytes, which the length above leaves out. Five letters and the
        // closing zero make 6 bytes, so two zeros follow.
        w.zeros((4 - bytes.size() % 4) % 4);
        props.append({id, v});
    }

    QByteArray section;
    ByteWriter s(section);
    // Eight bytes for size and count, then eight per index entry: 48 with all five properties.
    // Offsets count from the section's start, so the first value begins right here.
    const uint32_t headerSize = 8 + 8 * uint32_t(props.size());
    uint32_t size = headerSize;
    for (const auto& p : props)
        size += uint32_t(p.second.size());
    s.u32(size);
    s.u32(uint32_t(props.size()));
    uint32_t offset = headerSize;
    for (const auto& p : props) {
        s.u32(p.first);
        s.u32(offset);
        offset += uint32_t(p.second.size());
    }
    for (const auto& p : props)
        s.bytes(p.second);

    QByteArray out;
    ByteWriter w(out);
    w.u16(0xFFFE);
    w.u16(0);
    w.u32(0x00020006); // written on a 32-bit Windows, as readers expect
    w.zeros(16);
    w.u32(1);
    w.bytes(QByteArray::fromHex("E0859FF2F94F6810AB9108002B27B3D9")); // the summary property set
    // Where the section starts: 28 bytes of header, the 16-byte id and this 4-byte offset.
    w.u32(48);
    w.bytes(section);
    return out;
}

} // namespace platform::report
