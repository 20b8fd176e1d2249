/*
 * Appends numbers and text to a byte array that the caller owns and that must outlive the writer.
 * Each multi-byte value is swapped to little-endian before its raw bytes are appended, so the
 * output is the same on every host. A position taken from size() before a write can be patched
 * afterwards.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <cstring>

namespace platform::report {

// Little-endian binary output for the file formats.
class ByteWriter {
public:
    explicit ByteWriter(QByteArray& out) : m_out(out) {}

    void u8(uint8_t v) { m_out.append(char(v)); }
    void u16(uint16_t v) { append(qToLittleEndian(v)); }
    void u32(uint32_t v) { append(qToLittleEndian(v)); }
    void u64(uint64_t v) { append(qToLittleEndian(v)); }
    void f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void bytes(const QByteArray& b) { m_out.append(b); }
    void zeros(qsizetype n) { m_out.append(n, '\0'); }
    // Writes the code units alone: no length and no terminating zero.
    void utf16(const QString& s) {
        for (QChar c : s)
            u16(c.unicode());
    }
    qsizetype size() const { return m_out.size(); }

    // Overwrites a value written earlier.
    void patch32(qsizetype at, uint32_t v) { qToLittleEndian(v, m_out.data() + at); }
    void patch16(qsizetype at, uint16_t v) { qToLittleEndian(v, m_out.data() + at); }

private:
    template <class T> void append(T v) {
        m_out.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    QByteArray& m_out;
};

} // namespace platform::report
