#pragma once

#include "platform/db/RecordSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace platform::db {

// Shows a record set in a grid: column headers are the field names, cells the values'
// text forms. Rows are fetched in pages as the view scrolls (canFetchMore/fetchMore),
// so a large result never builds more than the rows shown.
class RecordSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordSetModel(QObject* parent = nullptr);

    void setRecordSet(const RecordSet& rs); // a closed record set empties the model
    const RecordSet& recordSet() const { return m_rs; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The text of a cell, as the grid shows it.
    QString text(int row, int column) const;

    // What a screen reader says for a column header (Qt::AccessibleTextRole), by field name
    // (compared without regard to case), where the field name is no word; the header shown
    // stays the field name. Kept from record set to record set.
    void setSpokenHeaders(const QHash<QString, QString>& byFieldName);

    // Fields (by name, without regard to case) whose values the model gives to no one, neither
    // the grid nor a screen reader reading the table: hiding a column keeps it readable.
    // Kept from record set to record set.
    void setWithheldFields(const QStringList& names);

signals:
    // Reading the next page failed (a view cannot take an exception); the rows read
    // so far stay.
    void fetchFailed(const QString& description);

private:
    RecordSet m_rs;
    int m_rows = 0;
    int m_columns = 0;
    QHash<QString, QString> m_spokenHeaders; // by field name in lower case
    QStringList m_withheldFields;            // in lower case
    QSet<int> m_withheldColumns;             // of the record set shown

    void findWithheldColumns();
};

} // namespace platform::db
