#pragma once

#include "stocktake/StockTake.h"

#include <QAbstractTableModel>
#include <QHash>
#include <optional>
#include <vector>

namespace countwell::stocktakewin {

// The lines of one stock-take as the counting grid shows them. In a blind count the
// computer count and what follows from it (difference, value) are never handed out, by
// any role, so that no view, tool tip or screen reader can show them. The movements since
// the snapshot and the figure the posting writes (the count carried by those movements)
// tell nothing of the computer count, and show in a blind count too.
class StockTakeLineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Code,
        Name,
        Snapshot,
        Count,
        Difference,
        Value,
        Moved,
        ToPost,
        CountedBy,
        State,
        ColumnCount
    };
    // The value a column sorts by: numbers as numbers, uncounted lines first.
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit StockTakeLineModel(QObject* parent = nullptr);

    void setLines(std::vector<stocktake::DocumentLine> lines, bool blind);
    // Puts the lines read again in place of theirs, row for row (selections and the current
    // line stay); a line the model does not hold is left out. Returns how many changed.
    int updateLines(const std::vector<stocktake::DocumentLine>& lines);
    const std::vector<stocktake::DocumentLine>& lines() const { return m_lines; }
    bool blind() const { return m_blind; }

    // The row of the product (code compared without regard to case or trailing blanks), or -1.
    int rowOf(const QString& itemID) const;

    // Whether the line is beyond the variance limit and waits for a recount.
    static bool needsRecount(const stocktake::DocumentLine& line) { return line.heldForRecount; }
    static QString stateText(const stocktake::DocumentLine& line);
    // What posting writes as the line's stock now, or none: posted already, held, not
    // counted, or refused (why, in `reason`).
    static std::optional<double> toPost(const stocktake::DocumentLine& line,
                                        QString* reason = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant display(const stocktake::DocumentLine& line, int column) const;
    QVariant sortValue(const stocktake::DocumentLine& line, int column) const;
    QVariant toolTip(const stocktake::DocumentLine& line, int column) const;
    bool hidden(int column) const;
    static QString key(const QString& itemID) { return itemID.trimmed().toUpper(); }

    std::vector<stocktake::DocumentLine> m_lines;
    QHash<QString, int> m_rows; // by key(itemID)
    bool m_blind = false;
};

// Whole counts show without decimals, others as the posting keeps them.
QString quantityText(double quantity);
QString moneyText(double amount);

} // namespace countwell::stocktakewin
