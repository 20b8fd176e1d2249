#pragma once

#include "stocktake/StockTake.h"

#include <QAbstractTableModel>
#include <QMap>
#include <vector>

namespace countwell::stocktakewin {

// The stock-takes of the user's locations, newest first, as the list shows them.
class StockTakeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Location, OpenedBy, Opened, Status, Counted, ColumnCount };

    explicit StockTakeListModel(QObject* parent = nullptr);

    // locationNames: code to name, for the location column.
    void setDocuments(std::vector<stocktake::Document> documents,
                      QMap<QString, QString> locationNames);
    const stocktake::Document* document(int row) const;
    int rowOf(const QString& number) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString text(const stocktake::Document& d, int column) const;

    std::vector<stocktake::Document> m_documents;
    QMap<QString, QString> m_locationNames;
};

// "open", "counted", ... as the list shows it: "Open", "Counted", ...
QString statusCaption(stocktake::DocumentStatus status);

// Open, counted or approved: it may still be counted and posted.
inline bool inProgress(stocktake::DocumentStatus status) {
    return status == stocktake::DocumentStatus::Open ||
           status == stocktake::DocumentStatus::Counted ||
           status == stocktake::DocumentStatus::Approved;
}

} // namespace countwell::stocktakewin
