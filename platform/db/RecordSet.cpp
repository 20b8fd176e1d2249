#include "platform/db/RecordSet.h"

#include "platform/db/RecordSetData.h"
#include "platform/value/Error.h"

#include <algorithm>
#include <optional>
#include <type_traits>

namespace platform::db {

namespace {

const QString Source = QStringLiteral("RecordSet");

// The classic number for an operation on a closed record set.
constexpr int32_t ObjectClosed = 3704;

// Column names are nearly always ASCII: compare those without Unicode case folding,
// which costs more than the lookup itself. nullopt when a character is not ASCII.
template <class Char>
std::optional<bool> asciiEqualIgnoringCase(QStringView a, const Char* b, qsizetype n) {
    using Unit = std::make_unsigned_t<Char>;
    if (a.size() != n) return false; // case pairs have the same length in UTF-16
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = char16_t(Unit(b[i]));
        if (x >= 0x80 || y >= 0x80) return std::nullopt;
        if (x == y) continue;
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
    }
    return true;
}

} // namespace

bool Columns::repeatsEarlier(int column) const {
    if (m_repeats.empty()) {
        m_repeats.assign(size_t(names.size()), 0);
        for (int i = 1; i < int(names.size()); ++i)
            for (int j = 0; j < i && !m_repeats[size_t(i)]; ++j)
                m_repeats[size_t(i)] = names.at(i).compare(names.at(j), Qt::CaseInsensitive) == 0;
    }
    return m_repeats[size_t(column)] != 0;
}

int Columns::find(QStringView name, int from, int to) const {
    const int count = int(names.size());
    for (int k = from; k < to; ++k) {
        const int i = k % count;
        const std::optional<bool> same =
            asciiEqualIgnoringCase(names.at(i), name.utf16(), name.size());
        if (same ? *same : names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// -1: no column of the same length matches as ASCII; -2: a character on either side
// is not ASCII, to be compared with Unicode case folding.
int Columns::findAscii(const char* name, qsizetype n, int from, int to) const {
    const int count = int(names.size());
    for (int k = from; k < to; ++k) {
        const int i = k % count;
        const std::optional<bool> same = asciiEqualIgnoringCase(names.at(i), name, n);
        if (!same) return -2;
        if (*same) return i;
    }
    return -1;
}

// The search after the last hit keeps reading in order cheap; a hit on a name that an
// earlier column also has is searched again from the start, since the first one counts.
int Columns::indexOf(QStringView name) const {
    const int count = int(names.size());
    int i = find(name, m_next, m_next + count);
    if (i > 0 && repeatsEarlier(i)) i = find(name, 0, i);
    if (i >= 0) m_next = i + 1;
    return i;
}

int Columns::indexOf(const char* name) const {
    const qsizetype n = qsizetype(qstrlen(name));
    const int count = int(names.size());
    int i = findAscii(name, n, m_next, m_next + count);
    if (i > 0 && repeatsEarlier(i)) i = findAscii(name, n, 0, i);
    // A name that is not ASCII may still match a column of another length in bytes.
    if (i == -1 && std::any_of(name, name + n, [](char c) { return c & 0x80; })) i = -2;
    if (i == -2) return indexOf(QString::fromUtf8(name, n)); // rare: not ASCII
    if (i >= 0) m_next = i + 1;
    return i;
}

RecordSetData::RecordSetData(std::shared_ptr<const Columns> columns, std::unique_ptr<Cursor> cursor)
    : m_columns(std::move(columns)), m_cursor(std::move(cursor)) {
    m_cells.reserve(size_t(fieldCount())); // most results are one row
}

void RecordSetData::takeNewestRow() {
    for (int column = 0; m_lazyRow && column < fieldCount(); ++column)
        cell(m_rows - 1, column);
    m_lazyRow = false;
}

bool RecordSetData::fetchUpTo(int rows) {
    if (m_rows < rows && m_failure) throw *m_failure;
    while (m_rows < rows && m_cursor) {
        takeNewestRow();
        bool more = false;
        try {
            more = m_cursor->fetch(m_cells);
        } catch (const Error& e) {
            m_cells.resize(size_t(m_rows - m_first) * size_t(fieldCount()),
                           Value()); // drop a half-read row
            m_cursor.reset();
            m_failure = e;
            throw;
        }
        if (more) {
            ++m_rows;
            m_lazyRow = m_cursor->readsLazily();
            if (m_lazyRow) {
                m_taken.resize(fieldCount());
                std::fill(m_taken.begin(), m_taken.end(), char(0));
            }
        } else
            m_cursor.reset(); // frees the engine's statement at once
    }
    return m_rows >= rows;
}

void RecordSetData::fetchAll() {
    while (m_cursor)
        fetchUpTo(m_rows + 256);
}

void RecordSetData::setForwardOnly() {
    m_forwardOnly = true;
    releaseBehind();
}

// Rows are released once at least as many are behind as ahead, so that a set read ahead
// (to free its connection for another statement) is not shifted row by row.
void RecordSetData::releaseBehind() {
    if (!m_forwardOnly) return;
    const int behind = std::min(position, m_rows) - m_first;
    if (behind <= 0 || behind < m_rows - position) return;
    const auto end = m_cells.begin() + ptrdiff_t(size_t(behind) * size_t(fieldCount()));
    m_cells.erase(m_cells.begin(), end);
    m_first += behind;
    if (m_first >= m_rows) m_lazyRow = false; // the newest row went with the rest
}

void RecordSetData::close() {
    m_cursor.reset();
    m_failure.reset();
    m_lazyRow = false;
    m_cells = {};
    m_rows = 0;
    m_first = 0;
    position = 0;
    m_open = false;
}

RecordSet::RecordSet() = default;

RecordSet::RecordSet(std::shared_ptr<RecordSetData> data) : m_data(std::move(data)) {}

bool RecordSet::isOpen() const {
    return m_data && m_data->isOpen();
}

void RecordSet::close() {
    if (m_data) m_data->close();
}

static RecordSetData& openData(const std::shared_ptr<RecordSetData>& data) {
    if (!data || !data->isOpen())
        throw Error(ObjectClosed, Source,
                    QStringLiteral("Operation is not allowed when the object is closed."));
    return *data;
}

// A forward-only set no longer holds the rows behind its current one.
static void checkHeld(const RecordSetData& d, int row) {
    if (row < d.firstHeld())
        throw Error(Error::InvalidProcedureCall, Source,
                    QStringLiteral("The record set reads forward only: row %1 is behind the "
                                   "current row and no longer held.")
                        .arg(row + 1));
}

bool RecordSet::eof() const {
    if (!isOpen()) return true;
    return !m_data->fetchUpTo(m_data->position + 1);
}

bool RecordSet::bof() const {
    if (!isOpen()) return true;
    return !m_data->fetchUpTo(1); // there is no moving back, so only an empty set is at BOF
}

int RecordSet::recordCount() const {
    RecordSetData& d = openData(m_data);
    d.fetchAll();
    return d.fetched();
}

bool RecordSet::hasAtLeast(int n) const {
    if (!isOpen()) return n <= 0;
    return m_data->fetchUpTo(n);
}

void RecordSet::moveFirst() {
    RecordSetData& d = openData(m_data);
    checkHeld(d, 0);
    d.position = 0;
}

void RecordSet::moveNext() {
    RecordSetData& d = openData(m_data);
    if (!d.fetchUpTo(d.position + 1))
        throw Error(Error::InvalidProcedureCall, Source,
                    QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                   "deleted."));
    ++d.position;
    d.releaseBehind();
}

void RecordSet::move(int row) {
    RecordSetData& d = openData(m_data);
    if (row < 0) throw Error::standard(Error::InvalidProcedureCall, Source);
    checkHeld(d, row);
    d.position = row;
    d.releaseBehind();
}

int RecordSet::currentRow() const {
    return openData(m_data).position;
}

int RecordSet::fieldCount() const {
    return isOpen() ? m_data->fieldCount() : 0;
}

QStringList RecordSet::fieldNames() const {
    return isOpen() ? m_data->columns().names : QStringList();
}

int RecordSet::fieldIndex(const QString& name) const {
    return isOpen() ? m_data->columns().indexOf(QStringView(name)) : -1;
}

Value RecordSet::field(const QString& name) const {
    const int column = openData(m_data).columns().indexOf(QStringView(name));
    if (column < 0) throw Error::standard(Error::ItemNotFound, Source);
    return field(column);
}

Value RecordSet::field(const char* name) const {
    const int column = openData(m_data).columns().indexOf(name);
    if (column < 0) throw Error::standard(Error::ItemNotFound, Source);
    return field(column);
}

Value RecordSet::field(int column) const {
    RecordSetData& d = openData(m_data);
    if (column < 0 || column >= d.fieldCount()) throw Error::standard(Error::ItemNotFound, Source);
    if (!d.fetchUpTo(d.position + 1))
        throw Error(Error::InvalidProcedureCall, Source,
                    QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                   "deleted."));
    return d.cell(d.position, column);
}

Value RecordSet::value(int row, int column) const {
    RecordSetData& d = openData(m_data);
    if (column < 0 || column >= d.fieldCount()) throw Error::standard(Error::ItemNotFound, Source);
    if (row < 0 || !d.fetchUpTo(row + 1)) throw Error::standard(Error::SubscriptOutOfRange, Source);
    checkHeld(d, row);
    return d.cell(row, column);
}

void RecordSet::setForwardOnly() {
    openData(m_data).setForwardOnly();
}

bool RecordSet::isForwardOnly() const {
    return isOpen() && m_data->isForwardOnly();
}

int RecordSet::fetchedRowCount() const {
    return isOpen() ? m_data->fetched() : 0;
}

bool RecordSet::canFetchMore() const {
    return isOpen() && m_data->canFetchMore();
}

void RecordSet::fetchMore(int rows) {
    if (isOpen() && rows > 0) m_data->fetchUpTo(m_data->fetched() + rows);
}

} // namespace platform::db
