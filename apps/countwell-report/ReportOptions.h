#pragma once

#include "apps/hostobject/CommandLine.h"

#include <QString>
#include <QStringList>
#include <optional>

// What countwell-report was asked to do, from its command line.
struct ReportOptions {
    enum class Engine { SQLite, PostgreSQL };
    enum class Format { Excel, RichText, Pdf, Csv };

    Engine engine = Engine::SQLite;
    QString sqliteFile;       // empty: the demo host's default file
    QString postgresConninfo; // never holds the password: that comes from PGPASSWORD
    QString location;
    QString document;
    QString exportFile;
    Format format = Format::Pdf;
    bool help = false;
    commandline::LinkOptions link; // --answer-timeout SECONDS, --behind-pooler

    // Nothing when the arguments make no sense; *problem then says why.
    static std::optional<ReportOptions> parse(const QStringList& args, QString* problem);

    // The format a file's ending names; nothing for an unknown ending.
    static std::optional<Format> formatOf(const QString& file);

    static QString usage();
};
