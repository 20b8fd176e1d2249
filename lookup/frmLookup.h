#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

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
    void ShowModal();
    void Unload();
    bool isLoaded() const;

private:
    explicit frmLookup(QWidget* parent = nullptr);
    ~frmLookup() override;
    struct Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<Ui::frmLookup> ui;
};

} // namespace countwell
