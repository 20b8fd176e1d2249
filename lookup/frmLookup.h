#pragma once

#include "lookup/LookupLook.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace Ui {
class frmLookup;
}

namespace countwell {

// The code lookup dialog ("Search"): picks one code from one of nine code lists
// chosen by LookupType, and hands it back in gLookupResult. Same protocol as
// frmItemLookup: set SearchString and LookupType, Load(), then either take
// SearchString when blnExactMatch is true and Unload(), or ShowModal().
class frmLookup : public QDialog {
    Q_OBJECT
public:
    static frmLookup& instance();

    void setSearchString(const QString& value);
    QString SearchString() const;
    void setLookupType(int32_t value); // Error::Overflow outside 16 bits

    bool blnExactMatch = false;

    void Load();
    // Returns when the dialog has closed (and unloaded itself): Select's choice, or nothing.
    std::optional<QString> ShowModal();
    void Unload();
    bool isLoaded() const;

private:
    explicit frmLookup(QWidget* parent = nullptr);
    ~frmLookup() override;

    // The search: true when it found rows; a single row sets blnExactMatch and
    // SearchString. Errors are shown, not raised.
    bool Search(const QString& text);
    void setGridReachable(bool reachable);
    lookup::LookupControls controls() const;
    void reject() override; // Escape and the close control act as the cancel button
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private slots:
    void cmdSearch_Click();
    void cmdOptions_Click(int index);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<Ui::frmLookup> ui;
};

} // namespace countwell
