#pragma once

#include "apps/hostobject/CommandLine.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the demo host was asked to do, from its command line.
struct HostOptions {
    enum class Engine { SQLite, PostgreSQL };

    Engine engine = Engine::SQLite;
    QString sqliteFile;       // empty: the default demo file
    bool demo = false;        // --demo: make the demo database when the file is missing
    QString postgresConninfo; // never holds the password: that comes from PGPASSWORD
    QString user;             // empty: the demo data's default user
    bool help = false;
    bool stockTake = false;        // --stocktake: the Stock-Take window instead of Adjust
    bool blindCount = false;       // --blind
    double varianceConfirm = 0;    // --confirm-variance PERCENT; 0: off
    commandline::LinkOptions link; // --answer-timeout SECONDS, --behind-pooler

    // Nothing when the arguments make no sense; *problem then says why.
    static std::optional<HostOptions> parse(const QStringList& args, QString* problem);

    static QString usage();
};
