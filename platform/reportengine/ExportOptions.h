#pragma once

#include <QString>

namespace platform::report {

// Where and how Report::Export writes.
class ReportExportOptions {
public:
    enum Destination { DiskFile = 1 };
    enum Format {
        RichText = 4, // RTF
        Csv = 5,      // the detail rows as data (UTF-8 CSV)
        Excel97 = 29, // Excel 97-2003 workbook (.xls)
        Pdf = 31,     // PDF
    };

    int DestinationType() const { return m_destination; }
    void setDestinationType(int type) { m_destination = type; }
    int FormatType() const { return m_format; }
    void setFormatType(int type) { m_format = type; }
    QString DiskFileName() const { return m_fileName; }
    void setDiskFileName(const QString& path) { m_fileName = path; }

private:
    int m_destination = DiskFile;
    int m_format = 0;
    QString m_fileName;
};

} // namespace platform::report
