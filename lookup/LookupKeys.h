#pragma once

#include <QObject>

class QAbstractItemView;
class QLineEdit;
class QWidget;

namespace countwell::lookup {

// The keys both lookup dialogs share in their grid: Backspace shortens the search text
// (the focus stays in the grid), a letter A to Z starts a new search text with that
// letter in the search box. Neither runs a search; every other key goes to the grid.
class GridSearchKeys : public QObject {
    Q_OBJECT
public:
    GridSearchKeys(QAbstractItemView* grid, QLineEdit* search);

    // The search box's text after Backspace in the grid: the first n - 1 characters,
    // n being the length of the trimmed text; unchanged when that is empty.
    static QString shortened(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_search;
};

// Letters typed or pasted into the search box become upper case.
void upperCaseSearchBox(QWidget* form, QLineEdit* search);

} // namespace countwell::lookup
