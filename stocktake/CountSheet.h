#pragma once

#include "platform/value/DateTime.h"

#include <QString>

class QObject;

namespace countwell::stocktake {

// One count sheet to make: the lines of a stock-take, with their snapshot.
struct SheetRequest {
    QString locationCode;
    QString sheetNumber;      // the stock-take's number
    bool blind = false;       // leaves the computer count out, so counters are not led by it
    bool orderByCode = false; // otherwise by name
    QString exportFile;       // .pdf or .xls
};

struct SheetResult {
    QString sheetNumber;
    int rows = 0;
    int pages = 0;
};

// The sheet's number: the location and the moment it was made, so that two sheets of one
// location never share one.
QString sheetNumber(const QString& locationCode, platform::DateTime made);

// Prepares the count sheet report (rptCountSheet.rpt) as the report runner prepares a
// report, on the host object's logon, and writes it to the request's file: the stock-take
// the sheet number names. The location must exist. platform::Error on failure.
SheetResult writeCountSheet(const SheetRequest& request, QObject* host, const QString& reportFile);

} // namespace countwell::stocktake
