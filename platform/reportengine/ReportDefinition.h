#pragma once

#include "platform/reportengine/TextTemplate.h"
#include "platform/value/Value.h"

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace platform::report {

// What a report file describes, as read (see docs/report-format.md).

enum class FieldType { Text, Integer, Number, Currency, Date, Boolean };
enum class Align { Default, Left, Center, Right };
enum class TextStyle { Title, Subtitle, Heading, Caption, Detail, Group, Subtotal, Total, Page };

struct TableDef {
    QString alias;
    QString location;
};

struct ParameterDef {
    QString name;
    FieldType type = FieldType::Text;
    Value defaultValue; // empty when the file gives none
    QString prompt;
    QString format; // how the value reads in report texts
};

enum class BarcodeKind { None, Ean13OrCode128 };

struct ColumnDef {
    QString field;
    QString caption;
    FieldType type = FieldType::Text;
    double width = 20; // relative share of the printable width
    Align align = Align::Default;
    QString format;
    bool wrap = false;
    BarcodeKind barcode = BarcodeKind::None; // drawn as bars on pages, its text in files
    double barcodeHeightMm = 10;
    bool box = false; // a box drawn round the cell, to write in
    QString omitWhen; // a boolean parameter: the column is left out when it is true

    Align effectiveAlign() const;
};

enum class GroupBy { Value, Day, Month, Year };

struct GroupDef {
    QString field;
    FieldType type = FieldType::Text;
    GroupBy by = GroupBy::Value;
    QString format; // of {value}
    TextTemplate header;
    TextTemplate footer; // empty: no footer band
    QStringList sums;    // fields of columns to subtotal
};

struct TotalsDef {
    bool present = false;
    TextTemplate label;
    QStringList sums;
};

struct TitleLine {
    TextTemplate text;
    TextStyle style = TextStyle::Subtitle;
    Align align = Align::Left;
    QString whenNotEmpty; // a parameter's name: the line shows only when its value is not empty
};

// A text with a condition: it is used only when each parameter named has a value.
struct ConditionalText {
    TextTemplate text;
    QStringList whenNotEmpty;
};

struct PageBandDef {
    TextTemplate left, center, right;
    TextTemplate barcode; // the page header's only: drawn as bars under its right text
    bool isEmpty() const {
        return left.isEmpty() && center.isEmpty() && right.isEmpty() && barcode.isEmpty();
    }
};

struct ReportDefinition {
    QString title;
    QString author;
    QString comments;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 8.5;

    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm = QMarginsF(15, 12, 15, 12);

    QList<TableDef> tables;
    QList<ParameterDef> parameters;
    QString source;

    QList<TitleLine> titleBlock;
    PageBandDef pageHeader;
    PageBandDef pageFooter;
    QString printDateFormat = QStringLiteral("mm/dd/yyyy");
    // What shows when there are no rows: the first text whose condition holds.
    QList<ConditionalText> emptyText = {
        {TextTemplate::parse(QStringLiteral("No records."), QString()), {}}};

    QList<ColumnDef> columns;
    QList<GroupDef> groups; // outermost first
    TotalsDef totals;

    QPageLayout pageLayout() const;
    int columnIndex(const QString& field) const; // case-insensitive; -1 when none
    // The definition without the columns whose omitWhen parameter is true in `values`.
    ReportDefinition
    withoutOmittedColumns(const std::vector<std::pair<QString, Value>>& values) const;
};

} // namespace platform::report
