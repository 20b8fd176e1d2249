#pragma once

#include "stocktake/CountCheck.h"

#include <QAbstractTableModel>
#include <vector>

namespace countwell::stocktakewin {

// The lines of a counted sheet after their check, as the import's preview shows them: each
// one good, held for a recount, already posted or refused with its reason, and what its
// posting would make the stock. In a blind count the computer count and what follows from
// it (difference, value) are handed out by no role.
class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Line,
        Code,
        Name,
        Computer,
        Counted,
        Since,
        ToPost,
        Difference,
        Value,
        Result,
        Reason,
        ColumnCount
    };
    // The value a column sorts by: numbers as numbers.
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit ImportPreviewModel(QObject* parent = nullptr);

    void setLines(std::vector<stocktake::CheckedLine> lines, bool blind);
    bool blind() const { return m_blind; }
    static bool isHiddenInBlind(int column) {
        return column == Computer || column == Difference || column == Value;
    }
    static QString resultText(const stocktake::CheckedLine& line);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant text(const stocktake::CheckedLine& line, int column) const;
    QVariant number(const stocktake::CheckedLine& line, int column) const;

    std::vector<stocktake::CheckedLine> m_lines;
    bool m_blind = false;
};

} // namespace countwell::stocktakewin
