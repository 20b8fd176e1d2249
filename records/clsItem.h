#pragma once

#include "platform/db/Connection.h"
#include "platform/value/Currency.h"
#include "platform/value/DateTime.h"
#include "records/Guard.h"
#include "records/ProductChooser.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

namespace countwell {

class clsItemMaster;

// One item's stock figures at one location, loaded through sp_Inv_SearchItem_In_Invent
// on the host connection. The item master is created and loaded on its first read.
// Accessors are plain stored values; the guarded ones report a failure as the class
// error with their own source.
class clsItem {
public:
    // The stored values, in the order of the interface. Each starts in its type's empty
    // state; the constructor's initialisation then sets the few creation values.
    struct Fields {
        double LocationListCost = 0;
        QString TransCode;
        double Floor = 0;
        double Ceiling = 0;
        int16_t Packing = 0;
        double LastDeliveryQty = 0;
        platform::DateTime LastDeliveryDate;
        QString UOMDescription;
        int16_t UOM = 0;
        double ListCost = 0;
        QString EndDate;
        QString StartDate;
        bool MinimumOrAverageConsumption = false;
        double POMonthsToDeliver = 0;
        QString GLCode;
        platform::DateTime ExpiryDate;
        platform::DateTime LastInventoryCount;
        double AveConsumption = 0;
        double StockUsed = 0;
        double Interval = 0; // written as Inteval, read as Interval
        double Consumption = 0;
        double ReOrder = 0;
        double MinimumStockLevel = 0;
        double MaximumStockLevel = 0;
        platform::Currency AverageCost;
        int16_t ItemStatus = 0;
        platform::Currency SellingPriceOut;
        platform::Currency SellingPriceIn;
        double OnOrder = 0;
        double OnHand = 0;
        platform::Currency NetAmount;
        double MarkupOut = 0;
        double MarkupIn = 0;
        QString ItemID;
        platform::Currency CompanyPrice;
        double HMOMarkUp = 0;
        bool IsFloor = false;
        bool IsCeiling = false;
        bool IsADSStock = false;
        bool isTrans = false;
        double ADSStock = 0;
        bool WithVAT = false;
        // The location of the loaded row; kept, never exposed.
        QString LocationID;
    };

    clsItem();
    ~clsItem();
    clsItem(const clsItem&) = delete;
    clsItem& operator=(const clsItem&) = delete;

    void setLocationListCost(double v) { m.LocationListCost = v; }
    double LocationListCost() const { return m.LocationListCost; }
    void setTransCode(const QString& v) { m.TransCode = v; }
    QString TransCode() const { return m.TransCode; }
    void setFloor(double v) { m.Floor = v; }
    double Floor() const { return m.Floor; }
    void setCeiling(double v) { m.Ceiling = v; }
    double Ceiling() const { return m.Ceiling; }
    void setPacking(int16_t v) { m.Packing = v; }
    int16_t Packing() const { return m.Packing; }
    void setLastDeliveryQty(double v) { m.LastDeliveryQty = v; }
    double LastDeliveryQty() const { return m.LastDeliveryQty; }
    void setLastDeliveryDate(platform::DateTime v) { m.LastDeliveryDate = v; }
    platform::DateTime LastDeliveryDate() const { return m.LastDeliveryDate; }
    void setUOMDescription(const QString& v) { m.UOMDescription = v; }
    QString UOMDescription() const { return m.UOMDescription; }
    void setUOM(int16_t v) { m.UOM = v; }
    int16_t UOM() const { return m.UOM; }
    void setListCost(double v) { m.ListCost = v; }
    double ListCost() const { return m.ListCost; }
    void setEndDate(const QString& v) { m.EndDate = v; }
    QString EndDate() const { return m.EndDate; }
    void setStartDate(const QString& v) { m.StartDate = v; }
    QString StartDate() const { return m.StartDate; }
    void setMinimumOrAverageConsumption(bool v) { m.MinimumOrAverageConsumption = v; }
    bool MinimumOrAverageConsumption() const { return m.MinimumOrAverageConsumption; }
    void setPOMonthsToDeliver(double v) { m.POMonthsToDeliver = v; }
    double POMonthsToDeliver() const { return m.POMonthsToDeliver; }
    void setGLCode(const QString& v) { m.GLCode = v; }
    QString GLCode() const { return m.GLCode; }
    void setExpiryDate(platform::DateTime v) { m.ExpiryDate = v; }
    platform::DateTime ExpiryDate() const { return m.ExpiryDate; }
    void setLastInventoryCount(platform::DateTime v) { m.LastInventoryCount = v; }
    platform::DateTime LastInventoryCount() const { return m.LastInventoryCount; }
    void setAveConsumption(double v) { m.AveConsumption = v; }
    double AveConsumption() const { return m.AveConsumption; }
    void setStockUsed(double v) { m.StockUsed = v; }
    double StockUsed() const { return m.StockUsed; }
    // One value under two names: it is written as Inteval and read as Interval.
    void setInteval(double v) { m.Interval = v; }
    double Interval() const { return m.Interval; }
    void setConsumption(double v) { m.Consumption = v; }
    double Consumption() const { return m.Consumption; }
    void setReOrder(double v) { m.ReOrder = v; }
    double ReOrder() const { return m.ReOrder; }

    // Assigning holds the given item master and loads nothing. The first read with none
    // held creates one, hands it this record's connection and loads the ItemID of that
    // moment; later reads return the same object.
    void setItemMaster(std::shared_ptr<clsItemMaster> value);
    std::shared_ptr<clsItemMaster> ItemMaster();

    // Set only: a database connection, handed on to the item master this record creates.
    // Error::TypeMismatch for any other object (the reference held stays); null clears.
    void setActiveConnection(QObject* value);

    bool Update() {
        return records::guarded("clsItem:Update Method", [] { return false; });
    }
    // Loads the item's stock row at the location. true when loaded, already held or the
    // code was blank (reset); false when the location has no row for it (reset). Errors
    // reach the caller; the columns stored before a failing one keep their new values.
    bool LoadItem(const QString& ItemID, const QString& LocationID);

    void setMinimumStockLevel(double v) {
        records::guardedWrite(m.MinimumStockLevel, v, "clsItem:MinimumStockLevel Property Let");
    }
    double MinimumStockLevel() const {
        return records::guardedRead(m.MinimumStockLevel, "clsItem:MinimumStockLevel Property Get");
    }
    void setMaximumStockLevel(double v) {
        records::guardedWrite(m.MaximumStockLevel, v, "clsItem:MaximumStockLevel Property Let");
    }
    double MaximumStockLevel() const {
        return records::guardedRead(m.MaximumStockLevel, "clsItem:MaximumStockLevel Property Get");
    }
    void setAverageCost(platform::Currency v) {
        records::guardedWrite(m.AverageCost, v, "clsItem:AverageCost Property Let");
    }
    platform::Currency AverageCost() const {
        return records::guardedRead(m.AverageCost, "clsItem:AverageCost Property Get");
    }
    void setItemStatus(int16_t v) {
        records::guardedWrite(m.ItemStatus, v, "clsItem:ItemStatus Property Let");
    }
    int16_t ItemStatus() const {
        return records::guardedRead(m.ItemStatus, "clsItem:ItemStatus Property Get");
    }
    void setSellingPriceOut(platform::Currency v) {
        records::guardedWrite(m.SellingPriceOut, v, "clsItem:SellingPriceOut Property Let");
    }
    platform::Currency SellingPriceOut() const {
        return records::guardedRead(m.SellingPriceOut, "clsItem:SellingPriceOut Property Get");
    }
    void setSellingPriceIn(platform::Currency v) {
        records::guardedWrite(m.SellingPriceIn, v, "clsItem:SellingPriceIn Property Let");
    }
    platform::Currency SellingPriceIn() const {
        return records::guardedRead(m.SellingPriceIn, "clsItem:SellingPriceIn Property Get");
    }
    void setOnOrder(double v) {
        records::guardedWrite(m.OnOrder, v, "clsItem:OnOrder Property Let");
    }
    double OnOrder() const {
        return records::guardedRead(m.OnOrder, "clsItem:OnOrder Property Get");
    }
    void setOnHand(double v) { records::guardedWrite(m.OnHand, v, "clsItem:OnHand Property Let"); }
    double OnHand() const { return records::guardedRead(m.OnHand, "clsItem:OnHand Property Get"); }
    void setNetAmount(platform::Currency v) {
        records::guardedWrite(m.NetAmount, v, "clsItem:NetAmount Property Let");
    }
    platform::Currency NetAmount() const {
        return records::guardedRead(m.NetAmount, "clsItem:NetAmount Property Get");
    }
    void setMarkupOut(double v) {
        records::guardedWrite(m.MarkupOut, v, "clsItem:MarkupOut Property Let");
    }
    double MarkupOut() const {
        return records::guardedRead(m.MarkupOut, "clsItem:MarkupOut Property Get");
    }
    void setMarkupIn(double v) {
        records::guardedWrite(m.MarkupIn, v, "clsItem:MarkupIn Property Let");
    }
    double MarkupIn() const {
        return records::guardedRead(m.MarkupIn, "clsItem:MarkupIn Property Get");
    }
    void setItemID(const QString& v) {
        records::guardedWrite(m.ItemID, v, "clsItem:ItemID Property Let");
    }
    QString ItemID() const { return records::guardedRead(m.ItemID, "clsItem:ItemID Property Get"); }
    void setCompanyPrice(platform::Currency v) {
        records::guardedWrite(m.CompanyPrice, v, "clsItem:CompanyPrice Property Let");
    }
    platform::Currency CompanyPrice() const {
        return records::guardedRead(m.CompanyPrice, "clsItem:CompanyPrice Property Get");
    }
    void setHMOMarkUp(double v) {
        records::guardedWrite(m.HMOMarkUp, v, "clsItem:HMOMarkUp Property Let");
    }
    double HMOMarkUp() const {
        return records::guardedRead(m.HMOMarkUp, "clsItem:HMOMarkUp Property Get");
    }

    // Finds the product through the chooser (the window's shows the Product Search when the
    // code is not a single match) and loads its stock row at lstrLocationID. Errors reach
    // the caller.
    bool SearchItem(const QString& lstrItemCode, const QString& lstrLocationName,
                    const QString& lstrLocationID, const records::ProductChooser& choose);

    bool IsFloor() const { return m.IsFloor; }
    void setIsFloor(bool v) { m.IsFloor = v; }
    bool IsCeiling() const { return m.IsCeiling; }
    void setIsCeiling(bool v) { m.IsCeiling = v; }
    bool IsADSStock() const { return m.IsADSStock; }
    void setIsADSStock(bool v) { m.IsADSStock = v; }
    bool isTrans() const { return m.isTrans; }
    void setIsTrans(bool v) { m.isTrans = v; }
    double ADSStock() const { return m.ADSStock; }
    void setADSStock(double v) { m.ADSStock = v; }
    bool WithVAT() const { return m.WithVAT; }
    void setWithVAT(bool v) { m.WithVAT = v; }

private:
    // Creation values, and the reset of a blank code or a missing row: only these.
    void initialize();

    Fields m;
    std::shared_ptr<clsItemMaster> m_itemMaster;
    QPointer<platform::db::Connection> m_connection;
};

} // namespace countwell
