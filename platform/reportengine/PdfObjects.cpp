/*
 * Formats numbers and text in PDF syntax and frames numbered objects into a byte stream passed
 * straight to a sink. A running count of the bytes sent gives each object's file offset, noted
 * just before its first byte goes out, and finish() turns these offsets into the cross-reference
 * table. So output must pass through write(), ids must come from reserve(), and finish() comes
 * last.
 */
#include "platform/reportengine/PdfObjects.h"

#include <cmath>

namespace platform::report {

void pdfNumber(QByteArray& out, double v) {
    // Rounding before the split lets a carry reach the integer part: 1.9996 becomes 2000 and
    // prints as 2, while -0.0004 becomes 0 and gets no minus sign.
    const qint64 milli = qRound64(v * 1000);
    if (milli < 0) out += '-';
    const qint64 a = std::abs(milli);
    out += QByteArray::number(a / 1000);
    if (const qint64 frac = a % 1000) {
        char digits[5] = {'.', char('0' + frac / 100), char('0' + frac / 10 % 10),
                          char('0' + frac % 10), 0};
        int n = 4;
        // frac is not zero here, so a digit stops the loop before the point: .050 is cut to .05.
        while (digits[n - 1] == '0')
            --n;
        out.append(digits, n);
    }
    out += ' ';
}

void pdfHex4(QByteArray& out, quint32 v) {
    static const char digits[] = "0123456789ABCDEF";
    const char h[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15],
                       digits[v & 15]};
    out.append(h, 4);
}

QByteArray pdfText(const QString& s) {
    QByteArray out = "<FEFF";
    // Goes by UTF-16 units: a character outside the basic plane gives two surrogates, eight
    // digits.
    for (QChar c : s)
        pdfHex4(out, c.unicode());
    return out + '>';
}

PdfObjects::PdfObjects(Sink sink) : m_sink(std::move(sink)) {
    // The bytes above 127 mark the file as binary for transfer tools.
    write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
}

int PdfObjects::reserve() {
    // Id 1 has index 0, since object 0 is the free entry that finish() writes itself.
    m_offsets.append(-1);
    return int(m_offsets.size());
}

void PdfObjects::write(const QByteArray& bytes) {
    m_sink(bytes);
    m_written += bytes.size();
}

void PdfObjects::object(int id, const QByteArray& body) {
    m_offsets[id - 1] = m_written;
    write(QByteArray::number(id) + " 0 obj\n" + body + "\nendobj\n");
}

void PdfObjects::stream(int id, const QByteArray& dictionary, const QByteArray& data) {
    // zlib's fastest level: content streams of text operators pack nearly as well at it,
    // in a third of the time.
    const QByteArray packed = qCompress(data, 1).mid(4); // a plain zlib stream, without Qt's prefix
    m_offsets[id - 1] = m_written;
    write(QByteArray::number(id) + " 0 obj\n<<" + dictionary + " /Filter /FlateDecode /Length " +
          QByteArray::number(packed.size()) + ">>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
}

void PdfObjects::finish(int catalog, int info) {
    const qint64 xref = m_written;
    QByteArray table =
        "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    // Readers seek by object number, so each entry must take exactly 20 bytes, including the blank
    // before the line feed.
    for (qint64 at : m_offsets)
        table += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root " +
             QByteArray::number(catalog) + " 0 R /Info " + QByteArray::number(info) +
             " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
}

} // namespace platform::report
