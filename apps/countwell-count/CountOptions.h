#pragma once

#include "apps/hostobject/CommandLine.h"

#include <QString>
#include <QStringList>
#include <optional>

// What countwell-count was asked to do, from its command line.
struct CountOptions {
    enum class Command { Sheet, Import, Open, Status, Approve, Post, Cancel };
    enum class Engine { SQLite, PostgreSQL };
    enum class Order { Name, Code };
    enum class Uncounted { Wait, Zero, Leave };

    Command command = Command::Import;
    bool commandGiven = false; // false: only --help
    Engine engine = Engine::SQLite;
    QString sqliteFile;
    QString postgresConninfo; // never holds the password: that comes from PGPASSWORD
    QString location;
    QString user;
    QString document;
    bool help = false;
    commandline::LinkOptions link; // --answer-timeout SECONDS, --behind-pooler

    // sheet, open
    bool blind = false;
    // sheet
    Order order = Order::Name;
    QString exportFile;
    // open
    QString group;          // a product group code
    QString expiringBefore; // mm/dd/yyyy
    bool approval = false;
    // open, import
    QString confirmVariance; // a percentage, as given
    // status
    bool listLines = false;

    // import, post
    QString justification;
    Uncounted uncounted = Uncounted::Wait;
    // import
    QString date; // as given; empty: the server's now
    bool post = false;
    bool skipRefused = false;
    bool allowLarge = false;
    QString countFile;

    // Nothing when the arguments make no sense; *problem then says why.
    static std::optional<CountOptions> parse(const QStringList& args, QString* problem);
    // Every command's usage, or one command's.
    static QString usage();
    static QString usage(Command command);
};
