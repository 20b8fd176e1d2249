#pragma once

#include "platform/reportengine/Paginator.h"
#include "platform/reportengine/ReportContent.h"
#include "platform/reportengine/ReportDefinition.h"

#include <QString>

namespace platform::report {

// What the file writers read: the finished content and the report's texts.
struct ExportInput {
    const ReportDefinition& definition;
    const ReportContent& content;
    QString title;
    QString author;
    QString comments;
    const PageBandTexts& pageTexts; // page number and count as PageNumberMark/TotalPagesMark
};

} // namespace platform::report
