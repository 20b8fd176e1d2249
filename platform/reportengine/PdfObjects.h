#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace platform::report {

// A number as PDF content takes it: at most three decimals, no exponent; a blank after.
void pdfNumber(QByteArray& out, double v);
// Four hexadecimal digits.
void pdfHex4(QByteArray& out, quint32 v);
// A text string in UTF-16 with its byte order mark, as hexadecimal: <FEFF...>.
QByteArray pdfText(const QString& s);

// The objects of a PDF file as they are written: numbered on request, written in any
// order to the sink, the cross-reference table at the end.
class PdfObjects {
public:
    using Sink = std::function<void(const QByteArray&)>;
    explicit PdfObjects(Sink sink);

    int reserve(); // the next object number
    void object(int id, const QByteArray& body);
    // The data deflated.
    void stream(int id, const QByteArray& dictionary, const QByteArray& data);
    // The cross-reference table and trailer; every reserved object must be written.
    void finish(int catalog, int info);

private:
    void write(const QByteArray& bytes);
    Sink m_sink;
    qint64 m_written = 0;
    QList<qint64> m_offsets;
};

} // namespace platform::report
