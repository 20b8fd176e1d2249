#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What countwell-count was asked to do, from its command line.
struct CountOptions {
    enum class Command { Sheet, Import };
    enum class Engine { SQLite, PostgreSQL };
    enum class Order { Name, Code };

    Command command = Command::Import;
    Engine engine = Engine::SQLite;
    QString sqliteFile;
    QString postgresConninfo; // never holds the password: that comes from PGPASSWORD
    QString location;
    bool help = false;

    // sheet
    bool blind = false;
    Order order = Order::Name;
    QString exportFile;

    // import
    QString user;
    QString document;
    QString justification;
    QString date; // as given; empty: the server's now
    bool post = false;
    QString countFile;

    // Nothing when the arguments make no sense; *problem then says why.
    static std::optional<CountOptions> parse(const QStringList& args, QString* problem);
    static const char* usage();
};
