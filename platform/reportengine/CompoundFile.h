#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform::report {

// Writes a compound file (structured storage, version 3: 512-byte sectors, 64-byte
// mini sectors below the 4096-byte cutoff) whose root storage holds the given
// streams. The file allocation table grows into DIFAT sectors for large files.
class CompoundFileWriter {
public:
    void addStream(const QString& name, const QByteArray& data); // name: at most 31 characters
    QByteArray write() const;

private:
    struct Stream {
        QString name;
        QByteArray data;
    };
    QList<Stream> m_streams;
};

} // namespace platform::report
