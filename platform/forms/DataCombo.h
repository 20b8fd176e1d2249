#pragma once

#include "platform/db/RecordSet.h"

#include <QComboBox>

namespace platform::db {
class RecordSetModel;
}

namespace platform::forms {

// An editable combo whose list is one field of a record set. The user may type any text (it is
// never added to the list) or pick from the list; completion ignores case. The combo keeps its
// own reference to the record set. Binding reads the first page of rows; the drop-down list
// reads more as it scrolls, and completion reads them all once the user enters the combo. Tag
// is free text for the window (a code that goes with the chosen entry).
//
//   combo->setRowSource(rs, "Location");
//   QString name = combo->Text();
class DataCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
    Q_PROPERTY(QString Text READ Text WRITE setText)
public:
    explicit DataCombo(QWidget* parent = nullptr);
    ~DataCombo() override;

    // Lists listField (found without regard to case) of rs; Error::ItemNotFound when rs has no
    // such field, and the list stays as it was. Rows are read as the list needs them.
    void setRowSource(const db::RecordSet& rs, const QString& listField);
    const db::RecordSet& RowSource() const { return m_rowSource; }
    QString ListField() const { return m_listField; }

    // The displayed text: what the user typed or picked.
    QString Text() const { return currentText(); }
    void setText(const QString& text);

    QString Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    void addCompleter();
    void dropCompleter();

    db::RecordSetModel* m_model;
    db::RecordSet m_rowSource;
    QString m_listField;
    QString m_tag;
};

} // namespace platform::forms
