#include "platform/forms/DataCombo.h"

#include "platform/db/RecordSetModel.h"
#include "platform/value/Error.h"

#include <QCompleter>
#include <QLineEdit>

namespace platform::forms {

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent), m_model(new db::RecordSetModel(this)) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setModel(m_model);
    auto* completer = new QCompleter(m_model, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    setCompleter(completer);
}

DataCombo::~DataCombo() = default;

void DataCombo::setRowSource(const db::RecordSet& rs, const QString& listField) {
    const int column = rs.fieldIndex(listField);
    if (column < 0)
        throw Error::standard(Error::ItemNotFound, QStringLiteral("DataCombo"));
    // A new list chooses no entry: the text stays what it was.
    const QString text = currentText();
    m_rowSource = rs;
    m_listField = listField;
    m_model->setRecordSet(rs);
    setModelColumn(column);
    completer()->setCompletionColumn(column);
    setCurrentIndex(-1);
    setEditText(text);
}

void DataCombo::setText(const QString& text) { setEditText(text); }

} // namespace platform::forms
