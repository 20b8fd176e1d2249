#pragma once

#include "platform/db/RecordSet.h"

#include "lookup/LookupLook.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace Ui {
class frmItemLookup;
}

namespace countwell {

// "Product Search": finds products by code or name, optionally among those stocked at
// one location, and hands the chosen code back in gLookupResult.
//
// Callers follow the lookup protocol: set LocationName, LocationCode and SearchString;
// Load() (runs the first search, without showing); then either take SearchString when
// blnExactMatch is true and Unload(), or ShowModal().
class frmItemLookup : public QDialog {
    Q_OBJECT
public:
    // The shared instance, created on first use and kept while the application object lives.
    static frmItemLookup& instance();

    void setSearchString(const QString& value);
    QString SearchString() const;
    void setLocationName(const QString& value);
    void setLocationCode(const QString& value);
    void setLookupType(int32_t value); // stored, never read; Error::Overflow outside 16 bits

    bool blnExactMatch = false;

    void Load(); // loading: empties gLookupResult and runs the first search
    // Returns when the dialog has closed (and unloaded itself): Select's choice, or nothing.
    std::optional<QString> ShowModal();
    void Unload(); // hides and releases the result set
    bool isLoaded() const;

private:
    explicit frmItemLookup(QWidget* parent = nullptr);
    ~frmItemLookup() override;

    // The search: true when it found rows; a single row sets blnExactMatch and
    // SearchString. Errors are shown, not raised.
    bool Search(const QString& text);
    void setGridReachable(bool reachable);
    lookup::LookupControls controls() const;
    void bindGrid(const platform::db::RecordSet& rs);
    void fitWidthToColumns();
    void reject() override; // Escape and the close control act as the cancel button
    void showEvent(QShowEvent* e) override;

private slots:
    void cmdSearch_Click();
    void cmdOptions_Click(int index);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<Ui::frmItemLookup> ui;
};

} // namespace countwell
