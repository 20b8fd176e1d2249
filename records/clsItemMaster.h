/*
 * Keeps one item's master data in memory and fills it from the database on request. SearchItem
 * turns a search text into a code through the chooser and passes that code to LoadItem, which
 * queries over the connection given to setActiveConnection and stores the row's columns in the
 * Fields struct. The connection must therefore be set before a new, non-blank code is loaded. The
 * ItemID held in Fields also tells LoadItem whether the item is already present, in which case no
 * query runs. Setters change memory only, and Update sends nothing to the database.
 */
#pragma once

#include "platform/db/Connection.h"
#include "platform/value/Currency.h"
#include "records/Guard.h"
#include "records/ProductChooser.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

namespace countwell {

// One item's master data from tbInvMaster. Accessors are plain stored values; the
// guarded ones report a failure as the class error with their own source. The item
// stock record owns it through a shared pointer, so a caller that took it may keep it.
class clsItemMaster {
public:
    // The stored values, in the order of the interface; each starts in its type's empty
    // state and the constructor's initialisation sets the creation values.
    struct Fields {
        // LoadItem's column list has no entry for the fields from here to DOHCode, so a successful
        // load leaves them as they were. They change through their setters or through initialize.
        QString Preparation;
        QString Administration;
        bool Refrigerated = false;
        bool HighAlert = false;
        QString Storage;
        QString Stability;
        QString Reconstitution;
        QString PrePostAdv;
        QString Preg;
        QString Interaction;
        QString AdvReac;
        QString SpecPrec;
        QString Dosage;
        QString Indication;
        QString NonMedicareType;
        QString NonMedicareCategory;
        QString DOHCode;
        // Filled by the load; a null column becomes empty text.
        QString GLCode;
        bool ByProduct = false;
        // The load does not set this flag, although it does fill MedicareType and
        // MedicareCategory. Neither of those texts is used to derive it.
        bool WithMedicare = false;
        QString MedicareType;
        QString MedicareCategory;
        bool WithLotNumber = false;
        bool SpecialPharmacy = false;
        bool VIP = false;
        bool GMAP = false;
        // Read from the column IsSeniorDiscounted, not from one of its own name; a null there
        // gives false.
        bool SeniorCitizenDiscount = false;
        // A null in the column loads as zero money. FixedPrice below has no column in the load, so
        // the two can come from different moments.
        platform::Currency AverageCost;
        platform::Currency FixedPrice;
        // Read from the column OralInject. A null there is stored as the text "X", so an empty
        // value here never stands for a null column after a load.
        QString EndorseMedicine;
        // The null default is a whole zero converted to text, so an item whose barcode is null
        // reads "0". Testing for empty text does not find such items.
        QString barcode;
        // This field and those down to GenericID are not in the load's column list and keep their
        // earlier values when a row is loaded.
        QString OldItemID;
        double Quantity = 0;
        bool Quellan = false;
        bool HMO = false;
        QString GenericID;
        int16_t VAT = 0;
        int16_t Packing = 0;
        int16_t ItemStatus = 0;
        double SalesTax = 0;
        double Freight = 0;
        // The load passes this value through a pattern with five decimals and reads it back, so
        // 12.345678 in the table becomes 12.34568 here. MarkupIn and MarkupOut are treated the
        // same way; Freight, SalesTax and DownTime are stored without that step.
        double ListCost = 0;
        double DownTime = 0;
        double MarkupOut = 0;
        double MarkupIn = 0;
        QString ItemDesc;
        QString ItemName;
        // The key of the held item and the first column stored by a load. It has no substitute for
        // null, so a null here fails the load instead of giving an empty code.
        QString ItemID;
        QString ItemClassTag;
        QString SubClass;
        // Read from the column ItemCategory. ItemClassTag and SubClass above are not filled by the
        // load.
        QString Category;
        QString BrandName;
        // From here to PharmaForm the load fills nothing; the values come from the setters or from
        // initialize.
        QString GroupCode1;
        QString GroupDescription1;
        bool WithByProduct = false;
        QString MacDiscPercent;
        QString MacDiscAmount;
        // Kept as text, unlike the ExpiryDate of clsItem, which is a DateTime. Nothing here checks
        // that it can be read as a date.
        QString ExpiryDate;
        platform::Currency FixedCharge;
        platform::Currency FixedEmp;
        bool IncludeInMasterRpt = false;
        bool WithContract = false;
        QString ContractDate;
        QString MDRPDrugPrice;
        bool isMDRP = false;
        QString PharmaForm;
    };

    // Takes no connection, so a new object can hold values at once but needs setActiveConnection
    // before it can query.
    clsItemMaster();
    // Copying is disabled so that holders of the shared pointer work on one object and see the
    // same values. Declaring these also keeps the compiler from supplying a move.
    clsItemMaster(const clsItemMaster&) = delete;
    clsItemMaster& operator=(const clsItemMaster&) = delete;

    // The accessors from here to EndorseMedicine bypass the guard, so an exception raised in one
    // would reach the caller unchanged, not as a class error.
    void setPreparation(const QString& v) { m.Preparation = v; }
    QString Preparation() const { return m.Preparation; }
    void setAdministration(const QString& v) { m.Administration = v; }
    QString Administration() const { return m.Administration; }
    void setRefrigerated(bool v) { m.Refrigerated = v; }
    bool Refrigerated() const { return m.Refrigerated; }
    void setHighAlert(bool v) { m.HighAlert = v; }
    bool HighAlert() const { return m.HighAlert; }
    void setStorage(const QString& v) { m.Storage = v; }
    QString Storage() const { return m.Storage; }
    void setStability(const QString& v) { m.Stability = v; }
    QString Stability() const { return m.Stability; }
    void setReconstitution(const QString& v) { m.Reconstitution = v; }
    QString Reconstitution() const { return m.Reconstitution; }
    void setPrePostAdv(const QString& v) { m.PrePostAdv = v; }
    QString PrePostAdv() const { return m.PrePostAdv; }
    void setPreg(const QString& v) { m.Preg = v; }
    QString Preg() const { return m.Preg; }
    void setInteraction(const QString& v) { m.Interaction = v; }
    QString Interaction() const { return m.Interaction; }
    void setAdvReac(const QString& v) { m.AdvReac = v; }
    QString AdvReac() const { return m.AdvReac; }
    void setSpecPrec(const QString& v) { m.SpecPrec = v; }
    QString SpecPrec() const { return m.SpecPrec; }
    void setDosage(const QString& v) { m.Dosage = v; }
    QString Dosage() const { return m.Dosage; }
    void setIndication(const QString& v) { m.Indication = v; }
    QString Indication() const { return m.Indication; }
    void setNonMedicareType(const QString& v) { m.NonMedicareType = v; }
    QString NonMedicareType() const { return m.NonMedicareType; }
    void setNonMedicareCategory(const QString& v) { m.NonMedicareCategory = v; }
    QString NonMedicareCategory() const { return m.NonMedicareCategory; }
    void setDOHCode(const QString& v) { m.DOHCode = v; }
    QString DOHCode() const { return m.DOHCode; }
    void setGLCode(const QString& v) { m.GLCode = v; }
    // Independent of the GLCode in clsItem: setting one does not change the other.
    QString GLCode() const { return m.GLCode; }
    void setByProduct(bool v) { m.ByProduct = v; }
    bool ByProduct() const { return m.ByProduct; }
    void setWithMedicare(bool v) { m.WithMedicare = v; }
    bool WithMedicare() const { return m.WithMedicare; }
    void setMedicareType(const QString& v) { m.MedicareType = v; }
    QString MedicareType() const { return m.MedicareType; }
    void setMedicareCategory(const QString& v) { m.MedicareCategory = v; }
    QString MedicareCategory() const { return m.MedicareCategory; }
    void setWithLotNumber(bool v) { m.WithLotNumber = v; }
    bool WithLotNumber() const { return m.WithLotNumber; }
    void setSpecialPharmacy(bool v) { m.SpecialPharmacy = v; }
    bool SpecialPharmacy() const { return m.SpecialPharmacy; }
    void setVIP(bool v) { m.VIP = v; }
    bool VIP() const { return m.VIP; }
    void setGMAP(bool v) { m.GMAP = v; }
    bool GMAP() const { return m.GMAP; }
    void setSeniorCitizenDiscount(bool v) { m.SeniorCitizenDiscount = v; }
    bool SeniorCitizenDiscount() const { return m.SeniorCitizenDiscount; }
    void setAverageCost(platform::Currency v) { m.AverageCost = v; }
    platform::Currency AverageCost() const { return m.AverageCost; }
    void setFixedPrice(platform::Currency v) { m.FixedPrice = v; }
    platform::Currency FixedPrice() const { return m.FixedPrice; }
    void setEndorseMedicine(const QString& v) { m.EndorseMedicine = v; }
    QString EndorseMedicine() const { return m.EndorseMedicine; }

    // Set only: the database connection LoadItem queries. Error::TypeMismatch for any
    // other object (the reference held stays); null clears it.
    void setActiveConnection(QObject* value);

    void setBarcode(const QString& v) { m.barcode = v; }
    QString barcode() const { return m.barcode; }
    void setOldItemID(const QString& v) { m.OldItemID = v; }
    QString OldItemID() const { return m.OldItemID; }
    void setQuantity(double v) { m.Quantity = v; }
    double Quantity() const { return m.Quantity; }
    void setQuellan(bool v) { m.Quellan = v; }
    bool Quellan() const { return m.Quellan; }
    void setHMO(bool v) { m.HMO = v; }
    bool HMO() const { return m.HMO; }
    void setGenericID(const QString& v) { m.GenericID = v; }
    QString GenericID() const { return m.GenericID; }

    // Saving writes nothing: always false.
    bool Update() {
        // The lambda touches neither a field nor the connection, so changed values last only as
        // long as this object. A false result means that nothing was saved, not that an attempt
        // failed.
        return records::guarded("clsItemMaster:Update Method", [] { return false; });
    }
    // Loads the item's tbInvMaster row through ActiveConnection; the second argument is
    // accepted and not used. true when loaded, already held, or blank (reset); false when
    // no row matches (reset) or a failure was shown in a message box (no reset).
    bool LoadItem(const QString& ItemID, QObject* ActiveConnection = nullptr);

    // guardedWrite deduces one type from both the field and the value, so the parameter type must
    // match the field exactly. Changing a field's type means changing its setter too, or the call
    // no longer compiles.
    void setVAT(int16_t v) { records::guardedWrite(m.VAT, v, "clsItemMaster:VAT Property Let"); }
    // Returns a copy made inside the guard. The text is what the class error reports as its
    // source, so it has to follow the accessor if that is renamed.
    int16_t VAT() const { return records::guardedRead(m.VAT, "clsItemMaster:VAT Property Get"); }
    void setPacking(int16_t v) {
        records::guardedWrite(m.Packing, v, "clsItemMaster:Packing Property Let");
    }
    int16_t Packing() const {
        return records::guardedRead(m.Packing, "clsItemMaster:Packing Property Get");
    }
    void setItemStatus(int16_t v) {
        // The value is already an int16_t on arrival, so a caller's number outside -32768 to 32767
        // is narrowed before the guard runs.
        records::guardedWrite(m.ItemStatus, v, "clsItemMaster:ItemStatus Property Let");
    }
    int16_t ItemStatus() const {
        return records::guardedRead(m.ItemStatus, "clsItemMaster:ItemStatus Property Get");
    }
    void setSalesTax(double v) {
        records::guardedWrite(m.SalesTax, v, "clsItemMaster:SalesTax Property Let");
    }
    double SalesTax() const {
        return records::guardedRead(m.SalesTax, "clsItemMaster:SalesTax Property Get");
    }
    void setFreight(double v) {
        records::guardedWrite(m.Freight, v, "clsItemMaster:Freight Property Let");
    }
    double Freight() const {
        return records::guardedRead(m.Freight, "clsItemMaster:Freight Property Get");
    }
    void setListCost(double v) {
        // Stores the number as given; the rounding to five decimals belongs to the load alone.
        records::guardedWrite(m.ListCost, v, "clsItemMaster:ListCost Property Let");
    }
    double ListCost() const {
        return records::guardedRead(m.ListCost, "clsItemMaster:ListCost Property Get");
    }
    void setDownTime(double v) {
        records::guardedWrite(m.DownTime, v, "clsItemMaster:DownTime Property Let");
    }
    double DownTime() const {
        return records::guardedRead(m.DownTime, "clsItemMaster:DownTime Property Get");
    }
    void setMarkupOut(double v) {
        records::guardedWrite(m.MarkupOut, v, "clsItemMaster:MarkupOut Property Let");
    }
    double MarkupOut() const {
        return records::guardedRead(m.MarkupOut, "clsItemMaster:MarkupOut Property Get");
    }
    void setMarkupIn(double v) {
        records::guardedWrite(m.MarkupIn, v, "clsItemMaster:MarkupIn Property Let");
    }
    double MarkupIn() const {
        return records::guardedRead(m.MarkupIn, "clsItemMaster:MarkupIn Property Get");
    }
    void setItemDesc(const QString& v) {
        records::guardedWrite(m.ItemDesc, v, "clsItemMaster:ItemDesc Property Let");
    }
    QString ItemDesc() const {
        return records::guardedRead(m.ItemDesc, "clsItemMaster:ItemDesc Property Get");
    }
    void setItemName(const QString& v) {
        records::guardedWrite(m.ItemName, v, "clsItemMaster:ItemName Property Let");
    }
    QString ItemName() const {
        return records::guardedRead(m.ItemName, "clsItemMaster:ItemName Property Get");
    }
    void setItemID(const QString& v) {
        // This also changes the code LoadItem compares against. After setItemID("A1"),
        // LoadItem("A1") returns true without a query and leaves the other fields untouched.
        records::guardedWrite(m.ItemID, v, "clsItemMaster:ItemID Property Let");
    }
    QString ItemID() const {
        // LoadItem's comparison with this value is exact and case-sensitive: with "A1" held,
        // asking for "a1" goes to the database.
        return records::guardedRead(m.ItemID, "clsItemMaster:ItemID Property Get");
    }

    // Finds the item through the chooser (the window's shows the Product Search when the
    // text is not a single match) and loads it. true only when an item was chosen and loaded.
    bool SearchItem(const QString& lstrItemCode, const records::ProductChooser& choose);

    // From here on the accessors are unguarded again.
    void setItemClassTag(const QString& v) { m.ItemClassTag = v; }
    QString ItemClassTag() const { return m.ItemClassTag; }
    void setSubClass(const QString& v) { m.SubClass = v; }
    QString SubClass() const { return m.SubClass; }
    void setCategory(const QString& v) { m.Category = v; }
    QString Category() const { return m.Category; }
    void setBrandName(const QString& v) { m.BrandName = v; }
    QString BrandName() const { return m.BrandName; }
    void setGroupCode1(const QString& v) { m.GroupCode1 = v; }
    QString GroupCode1() const { return m.GroupCode1; }
    void setGroupDescription1(const QString& v) { m.GroupDescription1 = v; }
    QString GroupDescription1() const { return m.GroupDescription1; }
    void setWithByProduct(bool v) { m.WithByProduct = v; }
    bool WithByProduct() const { return m.WithByProduct; }
    // The discount percent and amount are texts stored unparsed, so a caller that calculates with
    // them must convert them first.
    void setMacDiscPercent(const QString& v) { m.MacDiscPercent = v; }
    QString MacDiscPercent() const { return m.MacDiscPercent; }
    void setMacDiscAmount(const QString& v) { m.MacDiscAmount = v; }
    QString MacDiscAmount() const { return m.MacDiscAmount; }
    void setExpiryDate(const QString& v) { m.ExpiryDate = v; }
    QString ExpiryDate() const { return m.ExpiryDate; }
    void setFixedCharge(platform::Currency v) { m.FixedCharge = v; }
    platform::Currency FixedCharge() const { return m.FixedCharge; }
    void setFixedEmp(platform::Currency v) { m.FixedEmp = v; }
    platform::Currency FixedEmp() const { return m.FixedEmp; }
    void setIncludeInMasterRpt(bool v) { m.IncludeInMasterRpt = v; }
    bool IncludeInMasterRpt() const { return m.IncludeInMasterRpt; }
    void setWithContract(bool v) { m.WithContract = v; }
    bool WithContract() const { return m.WithContract; }
    void setContractDate(const QString& v) { m.ContractDate = v; }
    QString ContractDate() const { return m.ContractDate; }
    void setMDRPDrugPrice(const QString& v) { m.MDRPDrugPrice = v; }
    QString MDRPDrugPrice() const { return m.MDRPDrugPrice; }
    void setIsMDRP(bool v) { m.isMDRP = v; }
    bool isMDRP() const { return m.isMDRP; }
    void setPharmaForm(const QString& v) { m.PharmaForm = v; }
    QString PharmaForm() const { return m.PharmaForm; }

private:
    // Creation values, and the reset of a blank code or a missing row: only these.
    void initialize();

    // The load writes here through pointers to members, and each field's type decides the
    // conversion. To load another column, add a field to Fields and an entry to the column list; a
    // field alone stays unfilled.
    Fields m;
    // Does not own the connection and turns null by itself when that object is destroyed. A later
    // load of a new, non-blank code then shows an error message and returns false, while a held or
    // blank code still succeeds because it needs no query.
    QPointer<platform::db::Connection> m_connection;
};

} // namespace countwell
