#include "platform/forms/DataCombo.h"

#include "platform/db/RecordSetModel.h"
#include "platform/value/Error.h"

#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace platform::forms {

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent), m_model(new db::RecordSetModel(this)) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setModel(m_model);
    dropCompleter();
}

DataCombo::~DataCombo() = default;

void DataCombo::setRowSource(const db::RecordSet& rs, const QString& listField) {
    const int column = rs.fieldIndex(listField);
    if (column < 0) throw Error::standard(Error::ItemNotFound, QStringLiteral("DataCombo"));
    // A new list chooses no entry: the text stays what it was.
    const QString text = currentText();
    dropCompleter();
    m_rowSource = rs;
    m_listField = listField;
    m_model->setRecordSet(rs);
    setModelColumn(column);
    setCurrentIndex(-1);
    setEditText(text);
    if (hasFocus()) addCompleter();
}

void DataCombo::setText(const QString& text) {
    setEditText(text);
}

void DataCombo::focusInEvent(QFocusEvent* e) {
    if (!completer()) addCompleter();
    QComboBox::focusInEvent(e);
}

// Completion reads the whole list, so it comes when the user enters the combo, not when a
// list is bound.
void DataCombo::addCompleter() {
    auto* c = new QCompleter(m_model, this);
    c->setCompletionColumn(modelColumn());
    c->setCaseSensitivity(Qt::CaseInsensitive);
    c->setCompletionMode(QCompleter::InlineCompletion);
    setCompleter(c);
}

void DataCombo::dropCompleter() {
    QPointer<QCompleter> c = completer(); // the combo may delete its own when it lets it go
    setCompleter(nullptr);
    delete c.data();
}

} // namespace platform::forms
