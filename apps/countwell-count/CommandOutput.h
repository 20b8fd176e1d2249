#pragma once

#include "apps/hostobject/ExitCodes.h"
#include "stocktake/StockTake.h"

#include <QString>
#include <cstdio>
#include <functional>

// What the countwell-count commands print alike.
namespace countoutput {

// The exit statuses every command shares.
inline constexpr int kDone = exitcode::Done, kRefused = exitcode::Refused, kUsage = exitcode::Usage,
                     kFailed = exitcode::Failure;

void print(std::FILE* f, const QString& text);
QString money(double v);
QString quantity(double v);
QString dateText(const platform::Value& v);

// One line about a stock-take: number, location, status, who opened it and when, lines.
QString documentLine(const countwell::stocktake::Document& d);

// Ctrl+C (or a TERM) while `work` runs asks it to stop after the line in hand; a second
// one ends the program at once. `work` gets the question to ask between lines.
void withStopRequest(const std::function<void(const std::function<bool()>&)>& work);

// "posting: 120 of 400 lines (30%)" on a terminal, for runs of 50 lines or more.
class ProgressLine {
public:
    explicit ProgressLine(std::FILE* err);
    void operator()(int done, int total);
    void finish(); // ends a line left open by a stopped run

private:
    std::FILE* m_err;
    bool m_terminal;
    int m_shown = -1;
};

} // namespace countoutput
