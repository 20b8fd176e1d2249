// What a workstation login costs on PostgreSQL beside the owner's trusted connection
// without TLS, on the demo kit:
//   - opening a connection: the owner without TLS, the owner over TLS, and the
//     workstation login (scram-sha-256 over TLS, the server's certificate verified);
//   - one posting as "&Save" runs it (the stock row's lock, history, stock row, stock
//     card, log line, in one transaction) on the owner's plain connection and on the
//     login's;
//   - countwell-db grant's work.
// Needs the throwaway server of scripts/with-postgres, which makes the login:
//   scripts/with-postgres build/default/bin/bench_server_access

#include "apps/hostobject/HostConnectionObject.h"
#include "bench/support/BestTimes.h"
#include "counting/Adjustment.h"
#include "counting/AdjustmentPosting.h"
#include "db/Kit.h"
#include "host/Context.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using platform::db::Connection;
using platform::db::ConnectionInfo;

enum Way { OwnerPlain, OwnerTls, WorkstationLogin };

struct Server {
    QString owner;    // COUNTWELL_TEST_PG, at the bench's database
    QString login;    // COUNTWELL_TEST_PG_LOGIN, at the bench's database
    QString password; // the login's
    QString grantee;
    QString database;
    std::unique_ptr<Connection> admin; // where the database was made

    ConnectionInfo info(Way way) const {
        switch (way) {
        case OwnerPlain:
            return ConnectionInfo::postgres(owner + QStringLiteral(" sslmode=disable"));
        case OwnerTls:
            return ConnectionInfo::postgres(owner + QStringLiteral(" sslmode=require"));
        case WorkstationLogin:
            break;
        }
        return ConnectionInfo::postgres(login, password);
    }
};

Server* server = nullptr;

// A later dbname in a connection string wins over an earlier one.
QString atDatabase(const QString& conninfo, const QString& name) {
    return conninfo + QStringLiteral(" dbname=") + name;
}

void OpenConnection(benchmark::State& state) {
    const ConnectionInfo info = server->info(Way(state.range(0)));
    for (auto _ : state) {
        auto c = Connection::open(info);
        benchmark::DoNotOptimize(c.get());
    }
}
BENCHMARK(OpenConnection)
    ->Arg(OwnerPlain)
    ->Arg(OwnerTls)
    ->Arg(WorkstationLogin)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

void Posting(benchmark::State& state) {
    HostConnectionObject host(Connection::open(server->info(Way(state.range(0)))),
                              QStringLiteral("DEMO"), QStringLiteral("A"));
    countwell::gConnection = &host;
    countwell::gUserID = QStringLiteral("DEMO");
    countwell::counting::Adjustment a;
    a.locationCode = QString::fromLatin1(countwell::kit::demo::MainPharmacy);
    a.itemCode = QString::fromLatin1(countwell::kit::demo::ItemWithBarcode);
    a.countDate = platform::DateTime::fromParts(2025, 6, 30, 17, 0, 0);
    a.expiry = platform::Value::null();
    a.countedQuantity = 120;
    a.userID = countwell::gUserID;
    a.justification = QStringLiteral("CYCLE COUNT");
    a.logLine = countwell::counting::postingLogLine(QStringLiteral("118"), QStringLiteral("120"),
                                                    a.itemCode);
    for (auto _ : state)
        if (countwell::counting::PostAdjustment(a) != countwell::counting::PostingResult::Posted)
            state.SkipWithError("the posting found no stock row");
    countwell::gConnection = nullptr;
}
BENCHMARK(Posting)
    ->Arg(OwnerPlain)
    ->Arg(WorkstationLogin)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3);

void Grant(benchmark::State& state) {
    auto c = Connection::open(server->info(OwnerPlain));
    for (auto _ : state)
        countwell::kit::grantWorkstation(*c, server->grantee, false);
}
BENCHMARK(Grant)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Server s;
    s.owner = qEnvironmentVariable("COUNTWELL_TEST_PG");
    s.login = qEnvironmentVariable("COUNTWELL_TEST_PG_LOGIN");
    s.password = qEnvironmentVariable("COUNTWELL_TEST_PG_LOGIN_PASSWORD");
    s.grantee = qEnvironmentVariable("COUNTWELL_TEST_PG_GRANTEE");
    if (s.owner.isEmpty() || s.login.isEmpty() || s.grantee.isEmpty()) {
        std::fprintf(stderr, "bench_server_access: run it under scripts/with-postgres, which "
                             "makes the server's workstation login.\n");
        return 1;
    }
    s.database = QStringLiteral("cw_bench_%1").arg(QCoreApplication::applicationPid());
    try {
        s.admin = Connection::open(ConnectionInfo::postgres(s.owner));
        s.admin->executeScript(QStringLiteral("CREATE DATABASE ") + s.database);
        s.owner = atDatabase(s.owner, s.database);
        s.login = atDatabase(s.login, s.database);
        auto kit = Connection::open(ConnectionInfo::postgres(s.owner));
        countwell::kit::createSchema(*kit);
        countwell::kit::loadDemoData(*kit);
        countwell::kit::grantWorkstation(*kit, s.grantee, false);
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "bench_server_access: %s\n", qPrintable(e.description()));
        return 1;
    }
    server = &s;
    countwell::bench::BestTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\nbest of 3:\n");
    const char* const ways[] = {"owner, no TLS", "owner, TLS", "workstation login, TLS"};
    for (int way : {OwnerPlain, OwnerTls, WorkstationLogin})
        std::printf("  opening a connection, %-24s %8.2f ms\n", ways[way],
                    times.nanoseconds("OpenConnection/" + std::to_string(way)) / 1e6);
    for (int way : {OwnerPlain, WorkstationLogin})
        std::printf("  one posting, %-24s          %8.0f us\n", ways[way],
                    times.nanoseconds("Posting/" + std::to_string(way)) / 1e3);
    std::printf("  countwell-db grant's work                     %8.2f ms\n",
                times.nanoseconds("Grant") / 1e6);
    server = nullptr;
    s.admin->executeScript(
        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(s.database));
    benchmark::Shutdown();
    return 0;
}
