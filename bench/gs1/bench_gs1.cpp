// Element strings: the reader alone, and a scan resolved as the product code box does it
// (GTIN-14 first, then its GTIN-13 form) beside a barcode typed as today, on the
// 1,000,000-item SQLite set.

#include "apps/hostobject/HostConnectionObject.h"
#include "bench/support/BenchData.h"
#include "bench/support/BestTimes.h"
#include "counting/ProductScan.h"
#include "host/Context.h"
#include "platform/db/Connection.h"
#include "platform/gs1/ElementString.h"
#include "services/modMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

namespace gs1 = platform::gs1;

// Defined above the captures below because they join it into their text during static
// initialisation, which runs in order of definition within a source file.
const QString GS = QString(gs1::kGroupSeparator);
// A fixed date handed to the parser, so that a run does not depend on the day it is made.
const QDate kToday(2026, 12, 25);

void Parse(benchmark::State& state, QString text) {
    QString problem;
    for (auto _ : state) {
        auto es = gs1::parse(text, kToday, &problem);
        if (!es) state.SkipWithError("refused");
        benchmark::DoNotOptimize(es);
    }
}
// Reads as 01 04809930486801, 17 270331, 10 PC24117, then 21 X7K2M9Q4; field 10 has no fixed
// length, so the separator must end it before 21.
BENCHMARK_CAPTURE(Parse, DataMatrix,
                  "]D2010480993048680117270331"
                  "10PC24117" +
                      GS + "21X7K2M9Q4")
    ->Repetitions(5);
BENCHMARK_CAPTURE(Parse, Printed, QStringLiteral("(01)04809930486801(17)270331(10)PC24117"))
    ->Repetitions(5);
BENCHMARK_CAPTURE(Parse, DigitalLink,
                  QStringLiteral("HTTPS://ID.GS1.ORG/01/04809930486801/10/PC24117?17=270331"))
    ->Repetitions(5);
// Fields 01, 11, 17 and 3103 have fixed lengths and follow one another directly; 710 and 37 vary,
// so each needs a separator after it.
BENCHMARK_CAPTURE(Parse, CartonWithSkippedFields,
                  "]C1010480993048680111250105172703313103000150"
                  "71012345678" +
                      GS + "3712" + GS + "10PC24117")
    ->Repetitions(5);

// Barcodes of items spread over the set; the generator gives them valid check digits.
std::vector<QString> barcodes() {
    std::vector<QString> out;
    // The fixed seed gives both lookup benchmarks the same barcodes in the same order, which keeps
    // their ratio fair.
    std::mt19937 random(7);
    std::uniform_int_distribution<qint64> pick(
        1, countwell::bench::itemCount(countwell::bench::itemsDataSet()));
    for (int i = 0; i < 4096; ++i)
        out.push_back(QStringLiteral("48%1").arg(pick(random), 10, 10, QLatin1Char('0')));
    for (QString& b : out) {
        // Weights 3 and 1 alternate from the right. Item number 1 gives 480000000001: 1*3 + 8*3 +
        // 4 = 31, so the digit is 9. The outer % 10 turns a 10 into 0.
        int sum = 0;
        for (int i = 11, w = 3; i >= 0; --i, w = 4 - w)
            sum += (b[i].unicode() - u'0') * w;
        b.append(QChar(u'0' + (10 - sum % 10) % 10));
    }
    return out;
}

// Publishes its own member through the global connection pointer and clears it on destruction, so
// it must outlive the lookups, and two must not overlap.
struct HostContext {
    HostConnectionObject host;
    HostContext()
        : host(platform::db::Connection::open(
                   platform::db::ConnectionInfo::sqlite(countwell::bench::itemsDataSet())),
               QStringLiteral("DEMO"), QStringLiteral("A")) {
        countwell::gConnection = &host;
    }
    ~HostContext() { countwell::gConnection = nullptr; }
};

void TypedBarcode(benchmark::State& state) {
    HostContext context;
    const std::vector<QString> keys = barcodes();
    size_t k = 0;
    for (auto _ : state)
        if (countwell::modMain::GetItemIDByBarcode(keys[k++ % keys.size()]).size() != 7)
            state.SkipWithError("no such barcode");
}
BENCHMARK(TypedBarcode)->Repetitions(5);

void ScannedPack(benchmark::State& state) {
    HostContext context;
    std::vector<QString> scans;
    // The leading 0 pads the 13-digit barcode to the 14 digits of field 01; field 10 comes last
    // and needs no separator.
    for (const QString& b : barcodes())
        scans.push_back("]D201" + QStringLiteral("0") + b +
                        "172703311"
                        "0PC24117");
    size_t k = 0;
    for (auto _ : state) {
        const countwell::counting::ProductScan scan =
            countwell::counting::ReadProductCode(scans[k++ % scans.size()], kToday);
        if (!scan.scanned) state.SkipWithError(scan.problem.toStdString().c_str());
    }
}
BENCHMARK(ScannedPack)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    // Set before the application object, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    countwell::bench::BestTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\nbest of 5 on the 1,000,000-item set\n");
    times.printRatio("scan resolved against a typed barcode", "TypedBarcode", "ScannedPack");
    benchmark::Shutdown();
    return 0;
}
